// The SDL backend's input half: SDL's events made into host events, or into what the window half
// is to do (switch fullscreen, save a screenshot, redraw, place a press on the picture).
#pragma once

#include <cstdint>

#include "platform/host.h"

// What one SDL event (or one merged button change) comes to.
enum SdlInputKind {
    SdlInputNothing,  // nothing for the game or the window
    SdlInputEvent,    // event is for the game
    SdlInputPress,    // a press at window point (x, y), or at fractions of the window for a touch
    SdlInputFullscreen,  // Alt+Enter or F11: desktop fullscreen on or off
    SdlInputScreenshot,  // F12: the picture as PNG files
    SdlInputRedraw,      // the window was exposed or resized: show the last picture again
};

struct SdlInput {
    SdlInputKind kind;  // what it comes to
    HostEvent event;    // the game's event, for SdlInputEvent
    double x, y;        // where a press landed, for SdlInputPress
    bool touch;         // x and y are fractions of the window (a finger), not window points
};

bool SdlInputOpen(
    const HostConfig& config);  // key bindings, gamepads (hot-plugged from here on), merged buttons
void SdlInputClose();
void SdlInputConfigure(const HostConfig& config);  // the bindings and the gamepads, at once
void SdlInputCapture(bool on);       // while on, keys and pad buttons are reported, not pressed
bool SdlInputNext(SdlInput* input);  // the next merged button event or SDL event; false when none
