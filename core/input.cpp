// The input accessors the screens read: edge reads that clear what they report, level reads.
#include "core/input.h"

#include "core/globals.h"
#include "core/rules.h"

// Any nonzero latch reports 1, and the read clears it, so a second call before the next press
// returns 0.
int32_t ButtonAPressed() {
    int32_t pressed = G.ALatch ? 1 : 0;
    G.ALatch = 0;
    return pressed;
}

int32_t LeftHeld() { return G.LeftDown; }
int32_t RightHeld() { return G.RightDown; }
int32_t UpHeld() { return G.UpDown; }
int32_t DownHeld() { return G.DownDown; }

// TapConsumed 0 marks an unread tap; this reports it once and marks it read, while TapX and TapY
// keep the position.
int32_t StylusTapped() {
    int32_t tapped = G.TapConsumed == 0 ? 1 : 0;
    G.TapConsumed = 1;
    return tapped;
}

int32_t TapX() { return G.TapPosX; }
int32_t TapY() { return G.TapPosY; }

// Pops the front of the queue: with TypedKey 'a' and TypedAfter {'b','c',0}, it returns 'a' and
// leaves 'b' with {'c',0,0}; an empty queue returns 0.
int32_t KeyTyped() {
    int32_t key = G.TypedKey;
    G.TypedKey = G.TypedAfter[0];
    G.TypedAfter[0] = G.TypedAfter[1];
    G.TypedAfter[1] = G.TypedAfter[2];
    G.TypedAfter[2] = 0;
    return key;
}

void LatchTypedKey(int32_t key) {
    if (G.Rules < RulesEveryTypedKey || G.TypedKey == 0) {
        G.TypedKey = key;
        return;
    }
    for (uint8_t& after : G.TypedAfter)
        if (after == 0) {
            after = uint8_t(key);
            return;
        }
}

const char* InputFault(const GameGlobals& g) {
    const bool tapOnScreen =
        g.TapPosX >= 0 && g.TapPosX < ScreenWidth && g.TapPosY >= 0 && g.TapPosY < ScreenHeight;
    const bool latches = (g.ALatch == 0 || g.ALatch == 1) && g.TapConsumed <= 1;
    if (!latches || !tapOnScreen || (g.TypedKey && !IsTypedCode(g.TypedKey)))
        return "the input latched is out of range";
    // A nonzero slot after a zero one is a fault, so TypedKey 0 with TypedAfter[0] set fails.
    int32_t before = g.TypedKey;  // each key waits behind another, and is one the game takes
    for (uint8_t after : g.TypedAfter) {
        if (after && (!before || !IsTypedCode(after))) return "the input latched is out of range";
        before = after;
    }
    return nullptr;
}
