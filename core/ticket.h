// The world table's tickets as the server writes them: the bytes it signs, then their signature,
// in URL-safe base 64 without padding. A client checks a ticket's form and reads only its seed.
#pragma once

#include <cstdint>

constexpr int TicketPayloadBytes = 28;  // the bytes signed
constexpr int TicketMacBytes = 32;      // the signature after them
constexpr uint8_t TicketFormat = 1;     // the payload's first byte

// A ticket's text: its digits (value = index), and how many it has (80).
constexpr char TicketDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int TicketChars = ((TicketPayloadBytes + TicketMacBytes) * 4 + 2) / 3;

// Where the payload's fields stand (numbers little-endian): the format byte, the seed (4 bytes),
// the time it was given out (8, milliseconds since 1970), the rules version (2), whether it is a
// daily run's (1), its day (4, days since 1970) and a nonce (8).
enum TicketField : int {
    TicketSeedAt = 1,
    TicketIssuedAt = 5,
    TicketRulesAt = 13,
    TicketDailyAt = 15,
    TicketDayAt = 16,
    TicketNonceAt = 20,
};

// Text of a ticket's digits and length: the only tickets the game takes (from the server, the
// command line or a recording), and so writes.
bool TicketWellFormed(const char* text);

// The seed a ticket's text holds; false for text that is no ticket of this form. The signature is
// the server's to check.
bool TicketSeed(const char* text, uint32_t* seed);
