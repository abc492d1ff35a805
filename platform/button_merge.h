// Merges the keyboard, gamepad d-pads and sticks into one set of host key events: a button is down
// while any source holds it, and its key-up goes out only when the last source lets go.
#pragma once

#include <cstdint>

#include "platform/event_ring.h"
#include "platform/host.h"

// Buttons in the order of the host key list.
enum : int {
    ButtonUp,
    ButtonDown,
    ButtonLeft,
    ButtonRight,
    ButtonA,
    ButtonB,
    ButtonC,
    ButtonStart,
    ButtonCount
};

constexpr int MergeSources = 64;  // source numbers 0..63 (a key, a pad's d-pad, a pad's stick, ...)
constexpr int StickAxes = 2;      // a stick's x (left and right) and y (up and down)

struct ButtonMerge {
    uint64_t holders[ButtonCount];           // per button, one bit for every source holding it
    int16_t keys[ButtonCount];               // host key code sent for each button
    int8_t sticks[MergeSources][StickAxes];  // each stick source's state per axis: -1, 0 or +1
    EventRing queue;                         // key events not yet taken
};

void MergeReset(ButtonMerge* m);                            // nothing held, nothing queued
void MergePress(ButtonMerge* m, int button, int source);    // queues a key-down (repeats too)
void MergeRelease(ButtonMerge* m, int button, int source);  // key-up when no holder is left
void MergeReleaseSource(ButtonMerge* m, int source);  // a source vanished (pad unplugged): it lets
                                                      // go of everything, its stick is centred
void MergeReleaseAll(ButtonMerge* m);                 // the player looks away: every source lets go
bool MergeTake(ButtonMerge* m, HostEvent* event);     // takes the oldest queued event

// A stick source's axis moved to value: with hysteresis, it presses or lets go of the axis's two
// directions.
void MergeStick(ButtonMerge* m, int source, int axis, int32_t value);
