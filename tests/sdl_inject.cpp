// Synthetic desktop input for the tests, pushed into SDL's event queue.
#include "tests/sdl_inject.h"

#include <SDL.h>

void SdlInjectKey(int usbCode, bool down, bool alt) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // SDL scancodes are USB usage ids, so the usage id passes straight through as a cast; the Alt
    // test needs this to press real Enter.
    e.key.keysym.scancode = SDL_Scancode(usbCode);
    e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&e);
}

void SdlInjectText(const char* text) {
    // Each byte becomes its own SDL_TEXTINPUT event, and the zeroed event ends text[0] with a
    // terminator, so "ab" queues two one-character events.
    for (; *text; text++) {
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = *text;
        SDL_PushEvent(&e);
    }
}

void SdlInjectFocusLoss() {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

void SdlInjectClick(double x, double y, bool fromTouch) {
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL_TOUCH_MOUSEID marks the press as SDL's mouse emulation of a touch; the tap test pairs
    // such a press with its finger event.
    e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    // Coordinates are truncated toward zero, so 67.9 becomes 67.
    e.button.x = int(x);
    e.button.y = int(y);
    SDL_PushEvent(&e);
}

void SdlInjectTouch(float x, float y) {
    SDL_Event e = {};
    e.type = SDL_FINGERDOWN;
    // Finger coordinates are fractions of the window from 0 to 1, not pixels.
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void SdlInjectWindowSize(int width, int height) {
    // Window id 1 is tried first, then the window with keyboard focus; with neither, nothing is
    // resized.
    SDL_Window* window = SDL_GetWindowFromID(1);
    if (!window) window = SDL_GetKeyboardFocus();
    if (window) SDL_SetWindowSize(window, width, height);
}

int SdlInjectPad() {
    // The virtual device has every game controller axis and button and no hats; a negative index
    // means SDL refused it.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return -1;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    SDL_Event e = {};
    e.type = SDL_CONTROLLERDEVICEADDED;
    // The added event carries the device index, while the value returned is the instance id that
    // later button and axis events must carry.
    e.cdevice.which = index;
    SDL_PushEvent(&e);
    return id;
}

void SdlInjectPadButton(int pad, int button, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = uint8_t(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void SdlInjectPadAxis(int pad, int axis, int16_t value) {
    SDL_Event e = {};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = uint8_t(axis);
    e.caxis.value = value;
    SDL_PushEvent(&e);
}
