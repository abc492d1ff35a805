// Tickets: the signed note that goes with every seed the server gives out, and the daily seed.
#pragma once

#include <cstdint>
#include <string>

constexpr int TicketKeyBytes = 32;  // each key derived from the secret

// What a ticket holds; the server signs it and later believes only what its signature covers.
struct Ticket {
    uint32_t seed = 0;      // the run's random seed
    int64_t issuedMs = 0;   // when it was given out, milliseconds since 1970 (UTC)
    int rules = 0;          // the version of the game's rules it is for
    bool daily = false;     // a ticket of the daily run
    int32_t day = 0;        // its day, days since 1970-01-01 (daily tickets only)
    uint8_t nonce[8] = {};  // random, so that two tickets of one seed differ
};

// The keys the server's secret gives: one signs tickets, one picks the daily seeds.
struct TicketKeys {
    uint8_t ticket[TicketKeyBytes];  // signs tickets (HMAC-SHA-512-256)
    uint8_t daily[TicketKeyBytes];   // derives each day's seed
};

// Reads the secret file (64 hex digits), or makes one, readable by its owner alone, when it is
// missing. False with a message when the file is unusable (open to others, not ours, malformed).
bool LoadSecret(const std::string& path, TicketKeys* keys, std::string* error);
void KeysFromSecret(const uint8_t* secret, TicketKeys* keys);  // secret: 32 bytes

Ticket NewTicket(uint32_t seed, int64_t nowMs, bool daily, int32_t day);  // with a fresh nonce
std::string SignTicket(const TicketKeys& keys, const Ticket& ticket);     // URL-safe base 64

// What a ticket's text turned out to be.
enum TicketCheck { TicketGood, TicketMalformed, TicketForged };

// Decodes and checks a ticket; mac gets its signature in hex (one ticket, one run).
TicketCheck ReadTicket(const TicketKeys& keys, const std::string& text, Ticket* out,
                       std::string* mac);

uint32_t DailySeed(const TicketKeys& keys, int32_t day);  // nobody knows it before the day
int32_t DayOf(int64_t ms);                                // the UTC day of a time
std::string DayText(int32_t day);                         // "YYYY-MM-DD"
bool ParseDay(const std::string& text, int32_t* day);     // strict "YYYY-MM-DD", a real date
std::string TimeText(int64_t ms);                         // "YYYY-MM-DDTHH:MM:SSZ"
int64_t NowMs();                                          // the wall clock
