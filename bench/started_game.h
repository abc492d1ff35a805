// The game started once, headless and muted, as a program's start loads it: the pictures, the
// font and the score table that the benchmarks of screens and frames need.
#pragma once

#include "app/shell.h"

inline void StartGameOnce() {
    static bool started = false;
    if (started) return;
    char* argv[] = {(char*)"murko", (char*)"--headless", (char*)"--mute", nullptr};
    GameStart(3, argv, nullptr);
    started = true;
}
