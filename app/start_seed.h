// The seed a start plays, decided once, before anything is played or recorded.
#pragma once

#include <cstdint>
#include <string>

// Where the seed came from, in the order its sources are tried.
enum SeedSource : int8_t {
    SeedFromRecording,  // the recording played (--play, or a script's seed line)
    SeedFromTicket,     // --ticket's
    SeedFromDaily,      // the world table's daily run (--daily), asked for and waited on
    SeedFromRace,       // the seed of the ghost raced (--race), which the world table does not rank
    SeedFromOption,     // --seed: the player's own, which the world table does not rank
    SeedFromTable,      // a fresh one from the world table, asked for and waited on
    SeedFromClock,      // the host's clock
};

struct StartSeed {
    uint32_t seed;       // the random seed the session starts on
    SeedSource source;   // where it came from
    std::string ticket;  // the world table's ticket for it; "" for a seed no server gave
};

// Decides the start's seed from the first source that has one (raceSeed: the ghost's, if a race's
// ghost was read); called once, after the input script is read and the world table's kept runs are
// on their way.
void DecideStartSeed(const uint32_t* raceSeed);
const StartSeed& TheStartSeed();  // the seed decided
