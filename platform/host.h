// The host: display panel, input events, clock, files and window, behind plain functions.
// The game reaches the machine only through this header; a backend (the SDL window, the headless
// one, or the browser's page in the web edition) is chosen once at start-up with HostUse.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Host key codes of the key list (up, down, left, right, A, B, C, Start).
enum : int16_t {
    HostKeyUp = 0x26,
    HostKeyDown = 0x28,
    HostKeyLeft = 0x25,
    HostKeyRight = 0x27,
    HostKeyA = 0xC1,
    HostKeyB = 0xC2,
    HostKeyC = 0xC3,
    HostKeyStart = 0xC4,
};

// HostEventTyped is a key typed for text: key holds the character (32..126), 8 Backspace or 13
// Enter.
// HostEventPause is a key that pauses the game: key holds 'P' (a key that types, P unless the
// player bound another), 27 (Esc, or a bound key that types nothing) or HostKeyStart (a pad's).
// HostEventFocusLost: the window lost the keyboard or was minimised (the player looks away).
// HostEventMute is never sent by a host: it is the speaker corner tapped while the game was
// paused, as scripts and recordings hold it. HostEventSettings is F1 or a pad's Back: the settings
// open or close. While the host captures (HostCapture), a key pressed is HostEventBindKey (key:
// its usage number) and a pad's button pressed HostEventBindPad (key: its standard number).
enum HostEventType {
    HostEventNone,
    HostEventKeyDown,
    HostEventKeyUp,
    HostEventPenDown,
    HostEventQuit,
    HostEventTyped,
    HostEventPause,
    HostEventFocusLost,
    HostEventMute,
    HostEventSettings,
    HostEventBindKey,
    HostEventBindPad,
};

struct HostEvent {
    HostEventType type;  // what happened
    int16_t key;         // host key code, for key events; the character, for a typed key
    int32_t x, y;        // screen pixels (0..239, 0..319), for pen-down
};

// The emulated device panel that PresentFrame writes into.
enum HostDisplayMode {
    DisplayRgb565,
    DisplayRgb565Row512,
    DisplayRotated,
    DisplayFlipped,
    DisplayGray2,
    DisplayGray4
};

struct BetweenScene;  // a step from one frame to the next (platform/between.h)

// How the window's display takes pictures: every refreshMs, waiting for its refresh on each
// present or not.
struct HostDisplayTiming {
    double refreshMs;  // time from one refresh of the display to the next
    bool waits;        // a present waits for the next refresh (and so paces the loop)
};

struct HostDisplayProperties {
    int32_t bpp;     // 2, 4 or 16
    int32_t xPitch;  // bytes between horizontally adjacent pixels
    int32_t yPitch;  // bytes between vertically adjacent pixels
};

// How the window draws the picture: SDL's software renderer straight into the window (it starts at
// once and stays small where OpenGL runs on a software rasteriser), one of SDL's OpenGL renderers,
// or (the default) OpenGL where it runs on a graphics card and the software renderer elsewhere.
enum HostRenderer { RendererSoftware, RendererOpenGl, RendererOpenGles2, RendererAuto };

bool HostParseRenderer(const char* name, HostRenderer* renderer);  // "software", "opengl", ...
const char* HostRendererName(HostRenderer renderer);  // SDL's name for it ("auto" for the choice)

constexpr int HostBoundButtons = 6;   // what the player binds: up, down, left, right, A, pause
constexpr int HostKeysPerButton = 4;  // keyboard keys one of them may have
constexpr int HostScaleMax = 16;      // the largest window scale
enum HostTouchSize : int8_t { TouchSmall, TouchMedium, TouchLarge };  // the touch buttons' sizes

struct HostConfig {
    HostDisplayMode display;               // emulated panel
    int scale;                             // window scale, 0 = largest that fits
    bool fullscreen;                       // start in desktop fullscreen
    bool windowed;                         // never fullscreen (wins over fullscreen)
    bool gamepad = true;                   // gamepads press the buttons
    HostRenderer renderer = RendererAuto;  // how the window is drawn
    int16_t keys[HostBoundButtons][HostKeysPerButton] =
        {};  // scancodes per button, 0 unused; none: the usual keys
    int8_t pads[HostBoundButtons] = {-1, -1, -1, -1, -1, -1};  // pad button of each; -1: the usual
    bool touchRight = false;                // the touch d-pad on the right, A on the left
    HostTouchSize touchSize = TouchMedium;  // how big the touch buttons are
    bool touchShown = true;                 // the touch buttons shown on a touch screen
};

// What a host lets the player change while the game runs: the settings screen shows these.
struct HostOffers {
    bool picture;      // a window: its scale, fullscreen, the emulated panel and the renderer
    bool touch;        // touch buttons on the screen
    int largestScale;  // the largest window scale that fits the display
    bool fullscreen;   // the window is fullscreen now (the player may have switched it)
};

int16_t HostKeyByName(
    const char* name);  // scancode of a key named as SDL names it ("Left Ctrl"), 0 if unknown
const char* HostKeyName(int16_t key);  // the name HostKeyByName takes for a key, null for none
int HostPadByName(const char* name);   // a pad button by its name ("Pad South"), -1 if unknown
const char* HostPadName(int pad);      // the name of a standard pad button, null for none

// A backend fills this table; host.cpp forwards the plain functions below to it.
struct HostBackend {
    bool (*open)(const HostConfig& config);
    void (*close)();
    uint32_t (*ticks)();
    void (*idle)(uint32_t msUntilDue);
    bool (*pollEvent)(HostEvent* event);
    HostDisplayProperties (*displayProperties)();
    uint8_t* (*beginDraw)();
    void (*endDraw)();
    uint32_t (*seedTicks)();   // milliseconds since the machine started, wrapping at 2^32
    void (*overlay)(bool on);  // while on, presents are shown but are not the game's own picture
    // A host without settings leaves these out.
    HostOffers (*offers)() = nullptr;  // what the player may change while the game runs
    bool (*configure)(const HostConfig& config) = nullptr;  // applies a changed config at once
    void (*capture)(bool on) = nullptr;  // while on, keys and pad buttons are reported, not pressed
    void (*note)(const char* text, const char* table) = nullptr;  // see HostNote; null: nowhere
    // The picture a fraction of the way from the last frame to the next (null: a host that shows
    // the frames alone).
    void (*showBetween)(const BetweenScene& scene, double fraction) = nullptr;
    HostDisplayTiming (*displayTiming)() = nullptr;  // how the display takes pictures; null: 60 Hz
    void (*below)(const uint16_t* rows) = nullptr;   // see HostShowBelow; null: nowhere
};

const HostBackend* HeadlessBackend();  // no window, a virtual clock
const HostBackend* SdlBackend();       // SDL2 window, keyboard, mouse, touch and gamepads
const HostBackend* WebBackend();       // the browser's page (the web edition only)

void HostUse(const HostBackend* backend);  // chooses the backend for every call below

bool HostOpen(const HostConfig& config);  // opens the panel, the window and the input
void HostClose();
uint32_t HostTicks();                  // milliseconds, wrapping at 2^32
uint32_t HostSeedTicks();              // the tick count a run's random seed is taken from
void HostIdle(uint32_t msUntilDue);    // waits, never more than msUntilDue
bool HostPollEvent(HostEvent* event);  // takes the next waiting input event
HostDisplayProperties HostGetDisplayProperties();
uint8_t* HostBeginDraw();      // address of the panel's frame buffer
void HostEndDraw();            // the frame is complete; show it
void HostSetOverlay(bool on);  // presents from now on are an overlay (screenshots keep the game's)
void HostGetDefaultKeys(int16_t codes[8]);     // up, down, left, right, A, B, C, Start
HostOffers HostOffersNow();                    // what the settings screen may show (none headless)
bool HostConfigure(const HostConfig& config);  // a changed config applied; false if some failed
void HostCapture(bool on);  // keys and pad buttons reported as bind events while on
// A line from the world table for the player, shown for a while beside the picture (the window's
// title, the page's strip); table is the path of the server's table it concerns ("/", "/?daily=
// DAY"), or "".
void HostNote(const char* text, const char* table);
// A line for the player under the picture: HostBelowRows rows of 240 pixels (RGB565) the window
// keeps below it from now on, its window that much taller (a race's splits); the page has its
// strip for them (HostNote), and the headless runner no window. False where nothing shows them.
constexpr int HostBelowRows = 22;
bool HostShowBelow(const uint16_t* rows);
bool HostShowsBetween();  // the host shows pictures between frames
void HostShowBetween(const BetweenScene& scene, double fraction);  // one, a fraction of the way
HostDisplayTiming HostGetDisplayTiming();                          // how the display takes pictures

// Files and folders.
std::string HostExecutableFolder();  // folder of the running executable, with trailing '/'
// The user's private folder for locks and sockets, with trailing '/': $XDG_RUNTIME_DIR, else
// $TMPDIR/murko-UID (or /tmp/murko-UID), made when missing; "" when neither is the user's own
// with mode 0700.
std::string HostRuntimeFolder();

// Window and instance.
bool HostClaimSingleInstance();      // false when another windowed game runs (it is brought to the
                                     // front)
void HostLeaveToParent(int parent);  // in a forked child: drops the instance lock and socket,
                                     // dies with the parent (its process id)
// Runs a trial first in a child process with its stderr silenced, for at most limitMs (a child
// still running then is killed): true when it succeeded there, or when the system has no child
// processes to try it in (the caller then tries it itself). A system that forks runs
// trial(argument) in the child, which succeeds by returning 0; one that starts its children afresh
// runs this program with childArguments (up to a nullptr), which succeeds by exiting with 0.
bool HostTrialInChild(int (*trial)(const void* argument), const void* argument,
                      const char* const* childArguments, int32_t limitMs);
bool HostWritePng(const char* path, const uint16_t* rgb565, int width,
                  int height);  // a picture as PNG
bool HostWritePngRgb(FILE* file, const uint32_t* rgb, int width,
                     int height);  // pixels 0xRRGGBB, into a file it closes
