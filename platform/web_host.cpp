// The browser's backend: the page shows each frame on its canvas and hands in keys, touches and
// gamepads through the exported Web* calls; the clock is the page's.
#include "platform/web_host.h"

#include <emscripten.h>

#include "core/screen.h"
#include "core/typed_keys.h"
#include "platform/between.h"
#include "platform/bindings.h"
#include "platform/button_merge.h"
#include "platform/event_ring.h"
#include "platform/panel.h"
#include "platform/shown_picture.h"

constexpr int PageScaleMax = 2;  // largest scale of the canvas (CSS scales it on to the screen)

static ButtonMerge Merge;                      // every button source merged
static EventRing Queue;                        // taps, typed keys, pauses and the focus lost
static uint32_t Rgba[BackBufferPixels];        // the picture shown, as the canvas takes it
static HostDisplayMode Panel = DisplayRgb565;  // the emulated panel, whose colours are shown
static int PageScale = 1;                      // device pixels a picture pixel has on the page
static int CanvasScale = 1;  // the canvas's pixels a picture pixel: PageScale once in motion
static uint32_t Scaled[BackBufferPixels * PageScaleMax * PageScaleMax];  // a picture at the scale

extern "C" {
// Rows top .. top + rows - 1 of a width x height picture (rgba holds them) onto the page's canvas.
void WebShowPicture(const uint32_t* rgba, int width, int height, int top, int rows);
uint32_t WebWallClockMs();  // the wall clock: a start's seed differs from the last one's
}

static bool Open(const HostConfig& config) {
    PictureOpen(config.display);
    Panel = config.display;
    MergeReset(&Merge);
    RingClear(&Queue);
    return true;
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
    ComposeBetween(scene, fraction, BetweenColours(Panel, BetweenRgba), s,
                   BetweenViewIn(scene, s, Scaled, pitch), pitch);
    const int top = scene.view.y * s;
    WebShowPicture(Scaled + top * pitch, pitch, ScreenHeight * s, top, scene.view.h * s);
}

// Leaving the overlay shows the game's own picture again.
static void SetOverlay(bool on) {
    PictureSetOverlay(on);
    if (!on) Show(PictureOfGame());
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
    static const HostBackend backend = {Open,           Close,           Ticks,       Idle,
                                        PollEvent,      PanelProperties, BeginDraw,   EndDraw,
                                        WebWallClockMs, SetOverlay,      ShowBetween, nullptr};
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

}  // extern "C"
