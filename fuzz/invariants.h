// What must hold after every frame, whatever the input: checked by the fuzzer and the soak.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "app/picture/motion.h"
#include "app/screen_table.h"
#include "core/globals.h"
#include "platform/colour.h"

// A broken rule ends the process with the rule's text, so the fuzzer keeps the input.
#define MURKO_REQUIRE(rule)                                   \
    do {                                                      \
        if (!(rule)) {                                        \
            fprintf(stderr, "invariant broken: %s\n", #rule); \
            abort();                                          \
        }                                                     \
    } while (0)

inline void CheckInvariants() {
    const char* fault = StateFault(G);
    if (fault) fprintf(stderr, "invariant broken: %s\n", fault);
    MURKO_REQUIRE(fault == nullptr);
    for (int i = 1; i < HighScoreEntries; i++)
        MURKO_REQUIRE(G.HighScoreTable[i - 1].score >= G.HighScoreTable[i].score);
}

// The picture between frames after the last frame: at its start it is the frame's own picture,
// and at any other moment and scale (up to 4) it stays inside the picture it is composed into.
inline void CheckBetweenPicture(int scale, double fraction) {
    static uint32_t picture[BackBufferPixels * 16];
    const BetweenScene& s = SceneAfterFrame();
    const uint32_t* colours = BetweenColours(DisplayRgb565, BetweenRgb);
    ComposeFrame(s.picture, colours, 1, picture, ScreenWidth);
    ComposeBetween(s, 0, colours, 1, BetweenViewIn(s, 1, picture, ScreenWidth), ScreenWidth);
    for (int i = 0; i < BackBufferPixels; i++)
        MURKO_REQUIRE(picture[i] == Rgb565ToRgb(G.BackBuffer[i]));
    const int pitch = ScreenWidth * scale;
    ComposeBetween(s, fraction, colours, scale, BetweenViewIn(s, scale, picture, pitch), pitch);
}
