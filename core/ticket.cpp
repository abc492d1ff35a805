// A ticket's form, and its seed read from its URL-safe base 64.
#include "core/ticket.h"

#include <cstring>

bool TicketWellFormed(const char* text) {
    size_t length = strlen(text);
    // strspn counts the leading characters found in TicketDigits, so equal to the length means
    // every character is a digit and none follows.
    return length == size_t(TicketChars) && strspn(text, TicketDigits) == length;
}

bool TicketSeed(const char* text, uint32_t* seed) {
    constexpr int Bytes = TicketPayloadBytes + TicketMacBytes;
    uint8_t bytes[Bytes + 2] = {};
    if (!TicketWellFormed(text)) return false;
    uint32_t bits = 0;
    int held = 0, got = 0;
    for (int i = 0; i < TicketChars; i++) {
        // A digit's value is its index in TicketDigits; at most 13 bits are ever held, so the
        // shift never loses any.
        bits = bits << 6 | uint32_t(strchr(TicketDigits, text[i]) - TicketDigits);
        held += 6;
        // Once 8 bits are held, the oldest 8 make the next byte and the rest wait: 80 digits give
        // 480 bits, exactly 60 bytes.
        if (held >= 8) bytes[got++] = uint8_t(bits >> (held -= 8));
    }
    if (got != Bytes || bytes[0] != TicketFormat) return false;
    *seed = 0;
    // The seed is little-endian, so its bytes are taken from the highest down, each shifting the
    // ones before it up.
    for (int i = 3; i >= 0; i--) *seed = *seed << 8 | bytes[TicketSeedAt + i];
    return true;
}
