// The one instance of the game's state, and the checks that its field list describes it.
#include "core/globals.h"

#include <cstddef>

#include "core/global_fields.h"

GameGlobals G;

// Where one listed field lies in the record, and its block.
struct FieldSpan {
    size_t begin;     // offset of its first byte
    size_t end;       // offset just past its last byte
    GameBlock block;  // the block the list puts it in
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Every listed field, in the list's order.
constexpr FieldSpan FieldSpans[] = {
#define X(field, kind, block)                                                                 \
    {offsetof(GameGlobals, field), offsetof(GameGlobals, field) + sizeof(GameGlobals::field), \
     Block##block},
    GAME_GLOBAL_FIELDS(X)
#undef X
};
#pragma GCC diagnostic pop

// No two listed fields share a byte, and together they are as long as the record: with no byte
// left over, no field can be left out.
constexpr bool FieldsFillTheRecord() {
    size_t bytes = 0;
    for (const FieldSpan& a : FieldSpans) {
        bytes += a.end - a.begin;
        for (const FieldSpan& b : FieldSpans)
            if (&a != &b && a.begin < b.end && b.begin < a.end) return false;
    }
    return bytes == sizeof(GameGlobals);
}
static_assert(FieldsFillTheRecord(), "a field of GameGlobals is missing from GAME_GLOBAL_FIELDS");

// Each block's fields make one unbroken stretch of the record, after the block before it.
constexpr bool BlocksStandInOrder() {
    size_t previousEnd = 0;
    for (int block = 0; block < GameBlockCount; block++) {
        size_t begin = sizeof(GameGlobals), end = 0, bytes = 0;
        for (const FieldSpan& f : FieldSpans) {
            if (f.block != block) continue;
            begin = f.begin < begin ? f.begin : begin;
            end = f.end > end ? f.end : end;
            bytes += f.end - f.begin;
        }
        if (bytes == 0 || end - begin != bytes || begin < previousEnd) return false;
        previousEnd = end;
    }
    return true;
}
static_assert(BlocksStandInOrder(), "a field of GameGlobals stands outside its block");
