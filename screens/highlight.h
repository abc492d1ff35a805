// Play without a pointer: a highlight moved by the d-pad over a front-end screen's items, and A as
// a tap on the highlighted one; the frame's tap, by pointer or by A.
#pragma once

#include <cstdint>
#include <span>

#include "screens/items.h"

struct GameGlobals;

// A frame's tap on a front-end screen.
struct ScreenTap {
    int x, y;  // where, as signed 16-bit values like every tap the screens read
    int item;  // the item it reached, -1 for none
};

// Called once a frame by every front-end screen after its picture: runs the pad highlight over the
// screen's items and takes the frame's tap, the pointer's or A's on the highlighted item. False
// when there is none. typed is the key a screen that takes text read this frame (0: none): a key
// that pressed A and typed a character (Space, Z, Enter) only types.
bool TakeScreenTap(std::span<const ScreenItem> items, ScreenTap* tap, int32_t typed = 0);

// The highlight's frame round an item: a cyan line with a black one inside.
void DrawItemFrame(const ScreenItem& item);

// A key pressed, through the key list: a step up or down, left or right (-1, 0 or 1), or A.
struct PadPress {
    int down;    // -1 up, 1 down
    int across;  // -1 left, 1 right
    bool a;      // the A key
};
PadPress PadPressOf(int32_t key);

// The highlight of an overlay drawn over a frame (pause, settings), which lives outside the
// game's record: the first step up or down shows it on its first item, the next ones move it over
// count items, held at the ends.
struct OverlayHighlight {
    bool shown;  // it stands on an item
    int item;    // the item it stands on
};
void StepOverlayHighlight(OverlayHighlight* highlight, int down, int count);

// The rule the pad highlight's fields in g break, or nullptr: its screen is one of the game's, its
// item and hold count are not negative, it holds only the four directions, and its last frame is
// not yet to come.
const char* HighlightFault(const GameGlobals& g);
