// The browser's backend: the page shows each frame on its canvas and hands in keys, touches and
// gamepads through the exported Web* calls; the clock is the page's.
#include "platform/web_host.h"

#include <emscripten.h>

#include "core/screen.h"
#include "core/typed_keys.h"
#include "platform/bindings.h"
#include "platform/button_merge.h"
#include "platform/event_ring.h"
#include "platform/panel.h"
#include "platform/shown_picture.h"

static ButtonMerge Merge;                // every button source merged
static EventRing Queue;                  // taps, typed keys, pauses and the focus lost
static uint32_t Rgba[BackBufferPixels];  // the picture shown, as the canvas takes it

extern "C" {
void WebShowPicture(const uint32_t* rgba, int width, int height);  // onto the page's canvas
uint32_t WebWallClockMs();  // the wall clock: a start's seed differs from the last one's
}

static bool Open(const HostConfig& config) {
    PictureOpen(config.display);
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

// A picture of 0xRRGGBB pixels onto the canvas, as the bytes R, G, B, 255.
static void Show(const uint32_t* picture) {
    for (int i = 0; i < BackBufferPixels; i++) {
        uint32_t p = picture[i];
        Rgba[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
    WebShowPicture(Rgba, ScreenWidth, ScreenHeight);
}

static void EndDraw() { Show(PictureDecode()); }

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
    static const HostBackend backend = {Open,           Close,           Ticks,     Idle,
                                        PollEvent,      PanelProperties, BeginDraw, EndDraw,
                                        WebWallClockMs, SetOverlay};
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
