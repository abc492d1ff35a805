// Buttons and stylus as the screens see them: latches written between frames, read through these.
#pragma once

#include <cstdint>

#include "core/typed_keys.h"

int32_t ButtonAPressed();  // 1 once per press of A (clears the latch)
int32_t LeftHeld();        // 1 while left is down
int32_t RightHeld();       // 1 while right is down
int32_t UpHeld();          // 1 while up is down
int32_t DownHeld();        // 1 while down is down
int32_t StylusTapped();    // 1 once per unread tap (marks it read)
int32_t TapX();            // x of the last pen-down
int32_t TapY();            // y of the last pen-down
int32_t KeyTyped();  // the first unread key typed on the desktop keyboard, 0 if none (reads it)
// A key typed: by the rules that take every key it waits behind the unread ones (four in all: a
// fifth typed before the next frame is dropped); by rules 1 it took the place of an unread one.
void LatchTypedKey(int32_t key);

struct GameGlobals;
// The rule the latched input in g breaks, or nullptr: latches are 0 or 1, a tap lies on the
// screen, typed keys are ones the game takes, waiting in order.
const char* InputFault(const GameGlobals& g);
