// SDL2 backend, input: keyboard by scancode, gamepads with hot-plug, mouse and touch as the stylus;
// the next key or pad button reported as it is while the settings wait for one.
#include "platform/sdl_input.h"

#include <SDL.h>

#include "core/typed_keys.h"
#include "platform/bindings.h"
#include "platform/button_merge.h"

constexpr int PadSlots = 8;                                           // gamepads followed at once
constexpr int MaxKeyBindings = HostBoundButtons * HostKeysPerButton;  // keyboard keys bound at once
constexpr int FirstPadSource =
    MaxKeyBindings;  // merge sources below are keyboard keys; then two per pad

struct KeyBinding {
    SDL_Scancode scancode;  // physical key, whatever the layout
    int button;             // button it presses
    int source;             // its own merge source
};

static_assert(UsageF == SDL_SCANCODE_F && UsageP == SDL_SCANCODE_P && UsageZ == SDL_SCANCODE_Z &&
              UsageReturn == SDL_SCANCODE_RETURN && UsageEscape == SDL_SCANCODE_ESCAPE &&
              UsageSpace == SDL_SCANCODE_SPACE && UsageRight == SDL_SCANCODE_RIGHT &&
              UsageLeft == SDL_SCANCODE_LEFT && UsageDown == SDL_SCANCODE_DOWN &&
              UsageUp == SDL_SCANCODE_UP && UsageLeftCtrl == SDL_SCANCODE_LCTRL &&
              UsageF1 == SDL_SCANCODE_F1);

// SDL's controller buttons as the standard layout numbers them; -1 for those it has no number for.
static int StandardPadButton(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadSouth;
        case SDL_CONTROLLER_BUTTON_B: return 1;
        case SDL_CONTROLLER_BUTTON_X: return 2;
        case SDL_CONTROLLER_BUTTON_Y: return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadBack;
        case SDL_CONTROLLER_BUTTON_START: return GamepadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 10;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadRight;
        case SDL_CONTROLLER_BUTTON_GUIDE: return 16;
        default: return -1;
    }
}

struct PadSlot {
    SDL_GameController* pad;  // open controller, null when the slot is free
    SDL_JoystickID id;        // its instance id
};

static KeyBinding KeyBindings[MaxKeyBindings];  // the keys in use: the usual ones, or the player's
static int KeyBindingCount = 0;                 // entries of KeyBindings in use
static int16_t PauseBindings[HostKeysPerButton];  // the pause keys in use (Esc pauses besides)
static int PauseBindingCount = 0;                 // entries of PauseBindings in use
static int PadBindings[HostBoundButtons];         // the pad button of each button and of the pause
static PadSlot Pads[PadSlots];                    // the gamepads in use
static ButtonMerge Merge;                         // all button sources merged into host key events
static bool PadsStarted = false;                  // the game controller subsystem is ours to stop
static bool Capturing = false;  // keys and pad buttons pressed are reported, not pressed

static int PadSource(int slot) { return FirstPadSource + 2 * slot; }  // d-pad and south button
static int StickSource(int slot) { return FirstPadSource + 2 * slot + 1; }  // left stick

// Each button and the pause take the player's keys where the settings name some, else the usual
// ones; so do their pad buttons.
static void Bind(const HostConfig& config) {
    KeyBindingCount = 0;
    for (int button = 0; button < BindPause; button++) {
        int16_t keys[HostKeysPerButton];
        for (int k = 0, n = BoundKeys(config, button, keys); k < n; k++)
            KeyBindings[KeyBindingCount++] = {SDL_Scancode(keys[k]), button, 0};
    }
    for (int i = 0; i < KeyBindingCount; i++) KeyBindings[i].source = i;
    PauseBindingCount = BoundKeys(config, BindPause, PauseBindings);
    for (int bound = 0; bound < HostBoundButtons; bound++)
        PadBindings[bound] = BoundPad(config, bound);
}

// Pads present now arrive as device-added events, like those plugged in later.
static void StartPads() {
    if (PadsStarted) return;
    PadsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!PadsStarted) fprintf(stderr, "murko: gamepads unavailable: %s\n", SDL_GetError());
}

static void StopPads() {
    if (!PadsStarted) return;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (PadSlot& p : Pads)
            if (p.pad) SDL_GameControllerClose(p.pad);
    for (PadSlot& p : Pads) p = PadSlot{nullptr, -1};
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    PadsStarted = false;
}

void SdlInputConfigure(const HostConfig& config) {
    MergeReleaseAll(&Merge);  // what was held under the old keys lets go
    Bind(config);
    if (config.gamepad)
        StartPads();
    else
        StopPads();
}

bool SdlInputOpen(const HostConfig& config) {
    MergeReset(&Merge);
    for (PadSlot& p : Pads) p = PadSlot{nullptr, -1};
    Capturing = false;
    SDL_StartTextInput();  // characters for the name entry
    SdlInputConfigure(config);
    return true;
}

void SdlInputClose() { StopPads(); }

void SdlInputCapture(bool on) {
    Capturing = on;
    MergeReleaseAll(&Merge);
}

static int FindPad(SDL_JoystickID id) {
    for (int i = 0; i < PadSlots; i++)
        if (Pads[i].pad && Pads[i].id == id) return i;
    return -1;
}

static void AddPad(int deviceIndex) {
    if (!PadsStarted) return;  // gamepads switched off, or unavailable
    if (FindPad(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) return;
    for (PadSlot& p : Pads) {
        if (p.pad) continue;
        p.pad = SDL_GameControllerOpen(deviceIndex);
        if (!p.pad) {
            fprintf(stderr, "murko: cannot open gamepad: %s\n", SDL_GetError());
            return;
        }
        p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p.pad));
        return;
    }
    fprintf(stderr, "murko: too many gamepads, ignoring one\n");
}

static void RemovePad(SDL_JoystickID id) {
    int slot = FindPad(id);
    if (slot < 0) return;
    MergeReleaseSource(&Merge, PadSource(slot));
    MergeReleaseSource(&Merge, StickSource(slot));
    SDL_GameControllerClose(Pads[slot].pad);
    Pads[slot] = PadSlot{nullptr, -1};
}

static bool Given(HostEvent* event, HostEventType type, int key) {
    *event = HostEvent{};
    event->type = type;
    event->key = int16_t(key);
    return true;
}

// A pad's button: reported while capturing; Back opens the settings, the pause's button pauses
// the game (or brings it back); the buttons' go through the merge.
static bool PadButton(const SDL_ControllerButtonEvent& e, HostEvent* event) {
    int slot = FindPad(e.which);
    int pad = StandardPadButton(e.button);
    bool down = e.state == SDL_PRESSED;
    if (slot < 0 || pad < 0) return false;
    if (Capturing) return down && Given(event, HostEventBindPad, pad);
    if (pad == GamepadBack) return down && Given(event, HostEventSettings, 0);
    if (pad == PadBindings[BindPause]) return down && Given(event, HostEventPause, HostKeyStart);
    for (int button = 0; button < BindPause; button++) {
        if (PadBindings[button] != pad) continue;
        if (down)
            MergePress(&Merge, button, PadSource(slot));
        else
            MergeRelease(&Merge, button, PadSource(slot));
    }
    return false;
}

static void PadAxis(const SDL_ControllerAxisEvent& e) {
    int slot = FindPad(e.which);
    if (slot < 0) return;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) MergeStick(&Merge, StickSource(slot), 0, e.value);
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) MergeStick(&Merge, StickSource(slot), 1, e.value);
}

static bool Bound(SDL_Scancode code) {
    for (int i = 0; i < KeyBindingCount; i++)
        if (KeyBindings[i].scancode == code) return true;
    return false;
}

// A pause key (or Esc) pauses the game, or brings it back, and F1 opens the settings, unless the
// player gave the key to a button.
static bool CommandKeyDown(const SDL_KeyboardEvent& e, HostEvent* event) {
    SDL_Scancode code = e.keysym.scancode;
    if (e.type != SDL_KEYDOWN || e.repeat || Bound(code)) return false;
    if (code == UsageF1) return Given(event, HostEventSettings, 0);
    bool pause = code == UsageEscape;
    for (int i = 0; i < PauseBindingCount; i++) pause = pause || PauseBindings[i] == code;
    return pause && Given(event, HostEventPause, PauseHostKey(code));
}

// The window's own keys (fullscreen, screenshot), else the buttons the key is bound to.
static SdlInputKind Key(const SDL_KeyboardEvent& e) {
    bool down = e.type == SDL_KEYDOWN;
    SDL_Scancode code = e.keysym.scancode;
    bool toggle =
        code == SDL_SCANCODE_F11 || (code == SDL_SCANCODE_RETURN && (e.keysym.mod & KMOD_ALT));
    if (down && toggle)  // Alt+Enter is never the A button
        return e.repeat ? SdlInputNothing : SdlInputFullscreen;
    if (code == SDL_SCANCODE_F12) return down && !e.repeat ? SdlInputScreenshot : SdlInputNothing;
    if (Capturing) return SdlInputNothing;
    for (int i = 0; i < KeyBindingCount; i++) {
        const KeyBinding& k = KeyBindings[i];
        if (k.scancode != code) continue;
        if (down)
            MergePress(&Merge, k.button, k.source);  // repeats press A again, as the device did
        else
            MergeRelease(&Merge, k.button, k.source);
    }
    return SdlInputNothing;
}

// Text typed on the keyboard: one printable ASCII character (anything else, such as a
// composed accent, is no key of the name entry).
static bool TextTyped(const SDL_TextInputEvent& e, HostEvent* event) {
    unsigned char ch = uint8_t(e.text[0]);
    if (ch < TypedFirst || ch > TypedLast || e.text[1] != 0) return false;
    *event = HostEvent{};
    event->type = HostEventTyped;
    event->key = int16_t(ch);
    return true;
}

// Backspace and Enter type too (they bring no text); Alt+Enter is the fullscreen switch.
static bool EditKeyTyped(const SDL_KeyboardEvent& e, HostEvent* event) {
    SDL_Scancode code = e.keysym.scancode;
    bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (e.type != SDL_KEYDOWN || (e.keysym.mod & KMOD_ALT) ||
        !(enter || code == SDL_SCANCODE_BACKSPACE))
        return false;
    *event = HostEvent{};
    event->type = HostEventTyped;
    event->key = enter ? TypedEnter : TypedBackspace;
    return true;
}

// A press at window point (x, y), or at fractions of the window for a touch.
static SdlInputKind Press(double x, double y, bool touch, SdlInput* input) {
    input->x = x;
    input->y = y;
    input->touch = touch;
    return SdlInputPress;
}

// A window exposed or resized is redrawn; one that loses the keyboard or is minimised: the player
// looks away, and as no release will reach it, every held button lets go now.
static SdlInputKind WindowEvent(const SDL_WindowEvent& e, HostEvent* event) {
    if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        return SdlInputRedraw;
    if (e.event != SDL_WINDOWEVENT_FOCUS_LOST && e.event != SDL_WINDOWEVENT_MINIMIZED)
        return SdlInputNothing;
    MergeReleaseAll(&Merge);
    *event = HostEvent{};
    event->type = HostEventFocusLost;
    return SdlInputEvent;
}

static SdlInputKind GameEvent(bool given) { return given ? SdlInputEvent : SdlInputNothing; }

// What one SDL event comes to; button changes go through the merge.
static SdlInputKind Translate(const SDL_Event& e, SdlInput* input) {
    HostEvent* event = &input->event;
    switch (e.type) {
        case SDL_QUIT: event->type = HostEventQuit; return SdlInputEvent;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (!Capturing && CommandKeyDown(e.key, event)) return SdlInputEvent;
            SdlInputKind kind = Key(e.key);
            if (kind != SdlInputNothing || !Capturing)
                return kind != SdlInputNothing ? kind : GameEvent(EditKeyTyped(e.key, event));
            return GameEvent(e.type == SDL_KEYDOWN && !e.key.repeat &&
                             Given(event, HostEventBindKey, e.key.keysym.scancode));
        }
        case SDL_TEXTINPUT: return GameEvent(!Capturing && TextTyped(e.text, event));
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse presses; the finger event is the one taken.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                return SdlInputNothing;
            return Press(e.button.x, e.button.y, false, input);
        case SDL_FINGERDOWN: return Press(e.tfinger.x, e.tfinger.y, true, input);
        case SDL_CONTROLLERDEVICEADDED: AddPad(e.cdevice.which); return SdlInputNothing;
        case SDL_CONTROLLERDEVICEREMOVED: RemovePad(e.cdevice.which); return SdlInputNothing;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return GameEvent(PadButton(e.cbutton, event));
        case SDL_CONTROLLERAXISMOTION:
            if (!Capturing) PadAxis(e.caxis);
            return SdlInputNothing;
        case SDL_WINDOWEVENT: return WindowEvent(e.window, event);
        default: return SdlInputNothing;
    }
}

bool SdlInputNext(SdlInput* input) {
    *input = SdlInput{};
    if (MergeTake(&Merge, &input->event)) {
        input->kind = SdlInputEvent;
        return true;
    }
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    input->kind = Translate(e, input);
    return true;
}
