// The frame timer: the tick at which the current frame began.
#pragma once

#include <cstdint>

constexpr int32_t FrameGateMs = 30;               // a frame starts once more than this has elapsed
constexpr int32_t FrameStepMs = FrameGateMs + 1;  // so a frame lasts this long on the game's clock
constexpr double StallMs = 250;  // a longer gap between two passes drops what the clock owes

// The game's clock on a host its display wakes (a browser's animation frames): the real time that
// has passed since the last frame was due, carried from one pass to the next.
struct FrameClock {
    double lastMs;  // the time of the last pass; < 0 before the first (or after a pause)
    double owedMs;  // time passed since the last frame was due
};

uint32_t StartFrameTimer();  // stores and returns the tick at the start of a frame
int32_t FrameElapsedMs();    // ms since the frame start, safe across the tick wrap
// The frames due at nowMs: one each time more than 30 ms of the clock have passed (31 ms taken
// off), the time passed counted speed times over (a run watched fast); a first pass owes only what
// the clock held, a stall longer than StallMs one frame.
int FramesOwed(FrameClock* clock, double nowMs, int speed);
