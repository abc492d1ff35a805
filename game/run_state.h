// What the game's state holds whatever happened: the maze, the hero, the spiders, the counters.
#pragma once

#include "core/globals.h"

// Helpers of every state check, the screens' own included.
inline bool Within(long value, long low, long high) { return value >= low && value <= high; }
inline bool Flag(long value) { return value == 0 || value == 1; }  // 0 or 1

// The first rule the run in g breaks (its maze, hero, spiders, counters, screen and sound switch),
// in words, or nullptr when it keeps them all. Each screen checks its own fields beside it.
const char* RunStateFault(const GameGlobals& g);
