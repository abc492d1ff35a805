// The player's own best runs: the first run played on a seed the player chose (--seed, a ticket,
// a race's seed), kept beside the score file as "Mbest-SEED.rec" whenever it scores more than the
// run kept there, so that the next run on that seed may race it (--race best), with no server.
#pragma once

#include <cstdint>
#include <string>

std::string OwnBestPath(uint32_t seed);  // where the best run of seed is kept

// At start-up, once the world table has chosen the session's seed: a window's new session on a
// seed the player chose is recorded (even with no server), for its first run to be kept.
void StartKeepingBest();
void KeepBestAfterFrame(int8_t screenBefore);  // the first run just ended: kept if it is the best
