// A ticket's seed, read from its URL-safe base 64.
#include "app/ticket.h"

#include <cstring>

static const char Digits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";  // value = index

// Decodes without padding, taking each digit's six bits into the high end of a running accumulator
// and emitting a byte whenever eight are held; false on wrong length, unknown digit, short payload
// or wrong format byte.
bool TicketSeed(const char* text, uint32_t* seed) {
    constexpr int Bytes = TicketPayloadBytes + TicketMacBytes;
    uint8_t bytes[Bytes + 2] = {};
    size_t length = strlen(text);
    // Exactly enough digits for Bytes×8 bits, rounded up; the last digit's spare low bits are
    // dropped.
    if (length != (Bytes * 4 + 2) / 3) return false;
    uint32_t bits = 0;
    int held = 0, got = 0;
    for (size_t i = 0; i < length; i++) {
        const char* at = text[i] ? strchr(Digits, text[i]) : nullptr;
        if (!at) return false;
        bits = bits << 6 | uint32_t(at - Digits);
        held += 6;
        if (held >= 8) bytes[got++] = uint8_t(bits >> (held -= 8));
    }
    if (got != Bytes || bytes[0] != TicketFormat) return false;
    *seed = 0;
    // The four bytes at TicketSeedAt are little-endian, lowest byte first.
    for (int i = 3; i >= 0; i--) *seed = *seed << 8 | bytes[TicketSeedAt + i];
    return true;
}
