// The browser's backend: the page shows each frame on its canvas and hands in keys, touches and
// gamepads through the exported Web* calls; the clock is the page's. The page is told the
// bindings, the gamepads' switch and the touch buttons' place whenever they change.
#include "platform/web_host.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "core/screen.h"
#include "core/typed_keys.h"
#include "platform/between.h"
#include "platform/bindings.h"
#include "platform/button_merge.h"
#include "platform/event_ring.h"
#include "platform/panel.h"
#include "platform/shown_picture.h"

constexpr int PageScaleMax = 2;  // largest scale of the canvas (CSS scales it on to the screen)

static ButtonMerge Merge;                // every button source merged
static HostConfig Config;                // what the page was last told
static EventRing Queue;                  // taps, typed keys, pauses and the focus lost
static uint32_t Rgba[BackBufferPixels];  // the picture shown, as the canvas takes it
static int PageScale = 1;                // device pixels a picture pixel has on the page
static int CanvasScale = 1;  // the canvas's pixels a picture pixel: PageScale once in motion
static uint32_t Scaled[BackBufferPixels * PageScaleMax * PageScaleMax];  // a picture at the scale

extern "C" {
// Rows top .. top + rows - 1 of a width x height picture (rgba holds them) onto the page's canvas.
void WebShowPicture(const uint32_t* rgba, int width, int height, int top, int rows);
uint32_t WebWallClockMs();  // the wall clock: a start's seed differs from the last one's
void WebNote(const char* text, const char* table);  // onto the page's strip
}

static bool Configure(const HostConfig& config);

static bool Open(const HostConfig& config) {
    PictureOpen(config.display);
    MergeReset(&Merge);
    RingClear(&Queue);
    Config = config;
    return Configure(config);
}

// A JSON list of pairs [a, b], one more at a time.
static void Pair(std::string* list, int a, int b) {
    *list += (list->size() > 1 ? ",[" : "[") + std::to_string(a) + "," + std::to_string(b) + "]";
}

// Whether a key presses one of the game's buttons (and so neither pauses nor opens the settings).
static bool ButtonKey(const HostConfig& config, int usage) {
    for (int button = 0; button < BindPause; button++) {
        int16_t keys[HostKeysPerButton];
        for (int k = 0, n = BoundKeys(config, button, keys); k < n; k++)
            if (keys[k] == usage) return true;
    }
    return false;
}

// What the page binds and shows, as JSON: the keys of the buttons, the keys that pause (with what
// their pause event names) and the one that opens the settings, the pad buttons of the buttons, of
// the pause and of the settings, whether pads count, and the touch buttons.
static std::string PageConfig(const HostConfig& config) {
    std::string keys = "[", pauses = "[", pads = "[";
    int16_t bound[HostKeysPerButton];
    for (int button = 0; button < BindPause; button++) {
        for (int k = 0, n = BoundKeys(config, button, bound); k < n; k++)
            Pair(&keys, bound[k], button);
        Pair(&pads, BoundPad(config, button), button);
    }
    for (int k = 0, n = BoundKeys(config, BindPause, bound); k < n; k++)
        if (!ButtonKey(config, bound[k])) Pair(&pauses, bound[k], PauseHostKey(bound[k]));
    if (!ButtonKey(config, UsageEscape)) Pair(&pauses, UsageEscape, EscapeHostKey);
    char rest[256];
    snprintf(rest, sizeof rest,
             "\"settingsKey\":%d,\"padPause\":%d,\"padSettings\":%d,\"startKey\":%d,"
             "\"gamepad\":%s,\"touch\":{\"right\":%s,\"size\":%d,\"shown\":%s}}",
             ButtonKey(config, UsageF1) ? 0 : UsageF1, BoundPad(config, BindPause), GamepadBack,
             HostKeyStart, config.gamepad ? "true" : "false", config.touchRight ? "true" : "false",
             config.touchSize, config.touchShown ? "true" : "false");
    return "{\"keys\":" + keys + "],\"pauseKeys\":" + pauses + "],\"pads\":" + pads + "]," + rest;
}

// The page binds its keys, pads and touch buttons anew; a new panel is laid out for the next
// present.
static bool Configure(const HostConfig& config) {
    if (config.display != Config.display) PictureRelayout(config.display);
    Config = config;
    MergeReleaseAll(&Merge);
    EM_ASM(
        {
            if (Module.murkoConfigure) Module.murkoConfigure(JSON.parse(UTF8ToString($0)));
        },
        PageConfig(config).c_str());
    return true;
}

// The page has its touch buttons on a touch screen; the browser keeps its own window.
static HostOffers Offers() {
    bool touch =
        EM_ASM_INT({ return Module.murkoTouchScreen && Module.murkoTouchScreen() ? 1 : 0; });
    return HostOffers{false, touch, 1, false};
}

// While on, the page hands over the next key or pad button pressed as it is.
static void Capture(bool on) {
    MergeReleaseAll(&Merge);
    EM_ASM(
        {
            if (Module.murkoCapture) Module.murkoCapture(!!$0);
        },
        on);
}

static void Close() {}
static uint32_t Ticks() { return uint32_t(uint64_t(emscripten_get_now())); }
static void Idle(uint32_t) {}  // the browser calls again when it is time; nothing waits here

static bool PollEvent(HostEvent* event) {
    return MergeTake(&Merge, event) || RingTake(&Queue, event);
}

static uint8_t* BeginDraw() { return PanelAddress(); }

// A picture of 0xRRGGBB pixels onto the canvas, as the bytes R, G, B, 255, each pixel
// CanvasScale x CanvasScale.
static void Show(const uint32_t* picture) {
    for (int i = 0; i < BackBufferPixels; i++) {
        uint32_t p = picture[i];
        Rgba[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
    const int s = CanvasScale, width = ScreenWidth * s;
    if (s == 1) return WebShowPicture(Rgba, ScreenWidth, ScreenHeight, 0, ScreenHeight);
    for (int y = 0; y < ScreenHeight * s; y++)
        for (int x = 0; x < width; x++) Scaled[y * width + x] = Rgba[y / s * ScreenWidth + x / s];
    WebShowPicture(Scaled, width, ScreenHeight * s, 0, ScreenHeight * s);
}

static void EndDraw() { Show(PictureDecode()); }

// The step's moving part at the page's scale, over the frame the canvas shows; the canvas keeps
// that scale for the frames too from now on.
static void ShowBetween(const BetweenScene& scene, double fraction) {
    if (CanvasScale != PageScale) {  // the frame first, at the new scale
        CanvasScale = PageScale;
        Show(PictureOfGame());
    }
    const int s = CanvasScale, pitch = ScreenWidth * s;
    ComposeBetween(scene, fraction, BetweenColours(Config.display, BetweenRgba), s,
                   BetweenViewIn(scene, s, Scaled, pitch), pitch);
    const int top = scene.view.y * s;
    WebShowPicture(Scaled + top * pitch, pitch, ScreenHeight * s, top, scene.view.h * s);
}

// Leaving the overlay shows the game's own picture again; the page's pause button shows whether
// the game is held (then it lets it go on).
static void SetOverlay(bool on) {
    PictureSetOverlay(on);
    if (!on) Show(PictureOfGame());
    EM_ASM(
        {
            if (Module.murkoHeld) Module.murkoHeld(!!$0);
        },
        on);
}

static void Push(HostEventType type, int key, int x, int y) {
    HostEvent e = {};
    e.type = type;
    e.key = int16_t(key);
    e.x = x;
    e.y = y;
    RingPush(&Queue, e);
}

void WebQueueLookedAway() {
    MergeReleaseAll(&Merge);
    Push(HostEventFocusLost, 0, 0, 0);
}

// Every tab may hold a game of its own, each with its own memory.
bool HostClaimSingleInstance() { return true; }
void HostLeaveToParent(int) {}  // a browser makes no child processes to leave

const HostBackend* WebBackend() {
    static const HostBackend backend = {Open,           Close,           Ticks,      Idle,
                                        PollEvent,      PanelProperties, BeginDraw,  EndDraw,
                                        WebWallClockMs, SetOverlay,      Offers,     Configure,
                                        Capture,        WebNote,         ShowBetween};
    return &backend;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void WebButton(int button, int down, int source) {
    if (down)
        MergePress(&Merge, button, source);  // a key's repeats press A again, as the device did
    else
        MergeRelease(&Merge, button, source);
}

EMSCRIPTEN_KEEPALIVE void WebStick(int source, int axis, int value) {
    MergeStick(&Merge, source, axis, value);
}

EMSCRIPTEN_KEEPALIVE void WebReleaseAll() { MergeReleaseAll(&Merge); }

// Device pixels a picture pixel has on the page: pictures between frames are made that fine, up to
// PageScaleMax.
EMSCRIPTEN_KEEPALIVE void WebSetScale(int scale) {
    PageScale = scale < 1 ? 1 : scale > PageScaleMax ? PageScaleMax : scale;
}

EMSCRIPTEN_KEEPALIVE void WebTap(int x, int y) {
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) Push(HostEventPenDown, 0, x, y);
}

// A pause key or a pad's Start: the game pauses, or goes on.
EMSCRIPTEN_KEEPALIVE void WebPause(int key) {
    if (IsPauseHostKey(key)) Push(HostEventPause, key, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void WebTyped(int character) {
    if (IsTypedCode(character)) Push(HostEventTyped, character, 0, 0);
}

// F1 or a pad's Back (or the page's settings button): the settings open or close.
EMSCRIPTEN_KEEPALIVE void WebSettings() { Push(HostEventSettings, 0, 0, 0); }

// A key (its usage number) or a pad button (its standard number) pressed while the page captures.
EMSCRIPTEN_KEEPALIVE void WebBind(int pad, int code) {
    if (code > 0 || (pad && code == 0)) Push(pad ? HostEventBindPad : HostEventBindKey, code, 0, 0);
}

}  // extern "C"
