// The versions of the game's rules: what a replay sees change raises the version, and a build
// plays every version from the oldest it keeps, so each recording replays as it was played.
#pragma once

constexpr int RulesVersion = 2;  // the rules this build plays a new run by
constexpr int OldestRules = 1;   // the oldest rules it still replays

// Rules 2: the name entry takes every key typed, however fast; rules 1 lost a key typed while the
// last one was lit, and all but the last of the keys typed between two frames.
constexpr int RulesEveryTypedKey = 2;

// Whether this build plays rules.
constexpr bool PlaysRules(int rules) { return rules >= OldestRules && rules <= RulesVersion; }
