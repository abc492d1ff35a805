// The usual keys and gamepad buttons of the game's buttons and of the pause, and the keys of the
// window's own: one table for every host, the desktop's window and the browser's page alike.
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
constexpr int16_t UsageF1 = 58;         // F1: the settings open or close

struct UsualKey {
    int16_t key;  // the key, by its usage number
    int button;   // the button it presses
};

// The pause is bound like the buttons, though the merge holds no button of it: its key or pad
// button pauses the game, or brings it back.
constexpr int BindPause = ButtonA + 1;
static_assert(BindPause + 1 == HostBoundButtons, "the host binds the five buttons and the pause");

// The usual keyboard: arrows are the d-pad; Space, Enter, Z and Left Ctrl are all A; P pauses.
constexpr UsualKey UsualKeys[] = {
    {UsageUp, ButtonUp},       {UsageDown, ButtonDown},  {UsageLeft, ButtonLeft},
    {UsageRight, ButtonRight}, {UsageSpace, ButtonA},    {UsageReturn, ButtonA},
    {UsageZ, ButtonA},         {UsageLeftCtrl, ButtonA}, {UsageP, BindPause},
};

// Esc pauses the game (or brings it back) besides the pause key, and F1 opens the settings, unless
// the player gave them to a button.
constexpr int16_t EscapeHostKey = 27;   // what Esc's pause event names
constexpr int16_t TypingHostKey = 'P';  // what the pause event of a key that types names

// Whether a key types a character (a letter, a digit, the space bar, punctuation): as the pause
// key it types on a screen that takes text instead of pausing.
constexpr bool UsageTypes(int usage) {
    return (usage >= 4 && usage <= 39) || (usage >= 44 && usage <= 56);
}

// The pause event's key for a pause key.
constexpr int16_t PauseHostKey(int usage) {
    return UsageTypes(usage) ? TypingHostKey : EscapeHostKey;
}

// Whether hostKey is one a pause event may carry: a key's that types or not, or a pad's.
constexpr bool IsPauseHostKey(int hostKey) {
    return hostKey == TypingHostKey || hostKey == EscapeHostKey || hostKey == HostKeyStart;
}

// A gamepad's buttons as the standard layout numbers them (the browser's numbering).
enum : int {
    GamepadSouth = 0,     // the south face button on every layout
    GamepadBack = 8,      // Back (Select): the settings open or close
    GamepadStart = 9,     // Start: the game pauses, or goes on
    GamepadUp = 12,       // the d-pad's up
    GamepadDown = 13,     // its down
    GamepadLeft = 14,     // its left
    GamepadRight = 15,    // its right
    GamepadButtons = 17,  // standard buttons, the Guide (16) last
};

struct PadBinding {
    int pad;     // the pad's button, as the standard layout numbers it
    int button;  // the game's button it presses
};

// A gamepad: its d-pad, its south face button, and Start for the pause.
constexpr PadBinding UsualPads[] = {
    {GamepadUp, ButtonUp},       {GamepadDown, ButtonDown}, {GamepadLeft, ButtonLeft},
    {GamepadRight, ButtonRight}, {GamepadSouth, ButtonA},   {GamepadStart, BindPause},
};

// The keys of a button or of the pause: the player's, else the usual ones; how many.
inline int BoundKeys(const HostConfig& config, int bound, int16_t out[HostKeysPerButton]) {
    int n = 0;
    bool own = config.keys[bound][0] != 0;
    for (int k = 0; own && k < HostKeysPerButton; k++)
        if (config.keys[bound][k]) out[n++] = config.keys[bound][k];
    for (const UsualKey& usual : UsualKeys)
        if (!own && usual.button == bound && n < HostKeysPerButton) out[n++] = usual.key;
    return n;
}

// The pad button of a button or of the pause: the player's, else the usual one.
inline int BoundPad(const HostConfig& config, int bound) {
    if (config.pads[bound] >= 0) return config.pads[bound];
    for (const PadBinding& usual : UsualPads)
        if (usual.button == bound) return usual.pad;
    return -1;
}

constexpr int16_t WebFullscreenKey = UsageF;  // the browser's fullscreen switch (F11 is its own)
