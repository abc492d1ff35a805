// The usual keys and gamepad buttons of the game's buttons, and the keys that pause: one table
// for every host, the desktop's window and the browser's page alike.
#pragma once

#include <cstdint>

#include "platform/button_merge.h"

// Keyboard keys by their USB usage numbers: SDL's scancodes, and what the browser's key codes
// stand for.
constexpr int16_t UsageF = 9;           // F
constexpr int16_t UsageP = 19;          // P
constexpr int16_t UsageZ = 29;          // Z
constexpr int16_t UsageReturn = 40;     // Return (Enter)
constexpr int16_t UsageEscape = 41;     // Escape
constexpr int16_t UsageSpace = 44;      // the space bar
constexpr int16_t UsageRight = 79;      // the right arrow
constexpr int16_t UsageLeft = 80;       // the left arrow
constexpr int16_t UsageDown = 81;       // the down arrow
constexpr int16_t UsageUp = 82;         // the up arrow
constexpr int16_t UsageLeftCtrl = 224;  // the left Ctrl

struct UsualKey {
    int16_t key;  // the key, by its usage number
    int button;   // the button it presses
};

// The usual keyboard: arrows are the d-pad; Space, Enter, Z and Left Ctrl are all A.
constexpr UsualKey UsualKeys[] = {
    {UsageUp, ButtonUp},       {UsageDown, ButtonDown},  {UsageLeft, ButtonLeft},
    {UsageRight, ButtonRight}, {UsageSpace, ButtonA},    {UsageReturn, ButtonA},
    {UsageZ, ButtonA},         {UsageLeftCtrl, ButtonA},
};

struct PauseKey {
    int16_t key;      // the key, by its usage number
    int16_t hostKey;  // what its pause event names: the key, as recordings hold it
};

// P and Esc pause the game, or bring it back, unless the player gave them to a button.
constexpr PauseKey PauseKeys[] = {{UsageP, 'P'}, {UsageEscape, 27}};

// Whether hostKey is one a pause event may carry: a pause key's, or a pad's Start.
constexpr bool IsPauseHostKey(int hostKey) {
    for (const PauseKey& k : PauseKeys)
        if (k.hostKey == hostKey) return true;
    return hostKey == HostKeyStart;
}

// A gamepad's buttons as the standard layout numbers them (the browser's numbering).
enum : int {
    GamepadSouth = 0,   // the south face button on every layout
    GamepadStart = 9,   // Start: the game pauses, or goes on
    GamepadUp = 12,     // the d-pad's up
    GamepadDown = 13,   // its down
    GamepadLeft = 14,   // its left
    GamepadRight = 15,  // its right
};

struct PadBinding {
    int pad;     // the pad's button, as the standard layout numbers it
    int button;  // the game's button it presses
};

// A gamepad: its d-pad and its south face button.
constexpr PadBinding PadBindings[] = {
    {GamepadUp, ButtonUp},       {GamepadDown, ButtonDown}, {GamepadLeft, ButtonLeft},
    {GamepadRight, ButtonRight}, {GamepadSouth, ButtonA},
};

constexpr int16_t WebFullscreenKey = UsageF;  // the browser's fullscreen switch (F11 is its own)
