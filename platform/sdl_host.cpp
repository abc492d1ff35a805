// SDL2 backend, window half: the window, its scale, letterbox and fullscreen, the clock, the
// present, F12 screenshots, and what the input half makes of SDL's events.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/between.h"
#include "platform/colour.h"
#include "platform/icon.h"
#include "platform/instance.h"
#include "platform/panel.h"
#include "platform/pointer_map.h"
#include "platform/screenshot.h"
#include "platform/sdl_gl.h"
#include "platform/sdl_input.h"
#include "platform/shown_picture.h"

constexpr uint32_t VideoSystems = SDL_INIT_VIDEO;  // the SDL parts this half starts and stops
constexpr int TitleAllowance = 40;  // points kept free for a title bar when choosing a scale
constexpr uint32_t TitleNoticeMs =
    4000;                           // how long the title tells something (a screenshot, a rank)
constexpr char Title[] = "Murko";   // the window's title
constexpr int BetweenScaleMax = 4;  // largest scale pictures between frames are made at
constexpr int UsualRefreshHz = 60;  // a display that does not say its rate

static SDL_Window* Window = nullptr;           // the game window
static SDL_Renderer* Renderer = nullptr;       // draws the panel picture into the window
static SDL_Texture* Texture = nullptr;         // the decoded 240 x 320 panel
static bool NeverFullscreen = false;           // --windowed: the fullscreen toggle does nothing
static HostConfig Config;                      // what the window was opened or last configured with
static bool SyncedToDisplay = false;           // presents wait for the display's refresh
static SDL_Texture* BetweenTexture = nullptr;  // pictures between frames, at BetweenScale
static int BetweenScale = 0;                   // their scale; 0 before the first
static bool KeepsWindow = false;  // the renderer draws into the window's own surface, which keeps
                                  // what was drawn last
static SDL_Texture* BelowTexture = nullptr;  // the rows kept under the picture (a race's splits)
static uint32_t BelowPixels[ScreenWidth * HostBelowRows];  // their pixels, 0xRRGGBB
static uint32_t TitleNoticeUntil =
    0;  // tick at which the title goes back to "Murko"; 0 when it shows that
static bool FrameInWindow = false;  // a window that keeps what was drawn holds the last frame's
                                    // picture, with pictures between frames of one step over it
static int FrameOutputW = 0, FrameOutputH = 0;  // the window's pixels when it was drawn
static uint32_t ShownStep = 0;                  // the step those pictures between frames belong to
static double ShownUpTo = -1;  // the furthest fraction of it shown over the frame; -1 none yet

static int WindowScale(const HostConfig& config) {
    if (config.scale > 0) return config.scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
    return ChooseWindowScale(usable.w, usable.h, TitleAllowance);
}

static void SetIcon() {
    static uint32_t pixels[IconSize * IconSize];  // kept while SDL copies them
    IconPixels(pixels);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, IconSize, IconSize, 32,
                                                           IconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(Window, icon);
    SDL_FreeSurface(icon);
}

static bool CreateWindow(const HostConfig& config) {
    int scale = WindowScale(config);
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen && !config.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    Window =
        SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                         (ScreenHeight + RowsBelowPicture()) * scale, flags);
    if (!Window) {
        fprintf(stderr, "murko: cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(Window, ScreenWidth, ScreenHeight);
    SetIcon();
    return true;
}

// The renderer the player chose, or the one the machine deserves (SDL tries the others if it
// fails). The software one draws into the window's own surface: SDL would otherwise keep that
// surface in an OpenGL texture and pay the very OpenGL start-up and memory the software renderer
// is there to avoid. OpenGL on a graphics card presents in step with the display.
static bool CreateRenderer(HostRenderer choice) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, HostRendererName(choice));
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, choice == RendererSoftware ? "0" : "1");
    Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (!Renderer) {
        fprintf(stderr, "murko: cannot draw into the window: %s\n", SDL_GetError());
        return false;
    }
    SyncedToDisplay = SdlSyncToDisplay(Renderer);
    SDL_RendererInfo info;
    KeepsWindow = SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                ScreenWidth, ScreenHeight);
    if (!Texture) {
        fprintf(stderr, "murko: cannot make the picture texture: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
    return true;
}

// The renderer goes, with the textures it made.
static void DropRenderer() {
    FrameInWindow = false;
    if (BetweenTexture) SDL_DestroyTexture(BetweenTexture);
    if (BelowTexture) SDL_DestroyTexture(BelowTexture);
    if (Texture) SDL_DestroyTexture(Texture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    Texture = BetweenTexture = BelowTexture = nullptr;
    BetweenScale = 0;
    Renderer = nullptr;
}

// SDL falls back to an invisible display when there is no real one; a window nobody can see would
// leave the game running unseen, so that one counts only when asked for by name.
static bool RealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool invisible = driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"));
    return !invisible || (asked && !strcmp(asked, driver));
}

static void Close();
static void Redraw();

static bool Open(const HostConfig& config) {
    PictureOpen(config.display);
    const HostRenderer renderer = SdlChooseRenderer(config.renderer, true);  // before SDL video
    NeverFullscreen = config.windowed;
    Config = config;
    // Every failure goes through Close, which also gives up the single-instance lock.
    if (SDL_InitSubSystem(VideoSystems) != 0) {
        fprintf(stderr, "murko: cannot start SDL video: %s\n", SDL_GetError());
        Close();
        return false;
    }
    if (!RealDisplay()) {
        fprintf(stderr, "murko: no display to open a window on (--headless runs without one)\n");
        Close();
        return false;
    }
    if (!CreateWindow(config) || !CreateRenderer(renderer) || !SdlInputOpen(config)) {
        Close();
        return false;
    }
    Redraw();
    return true;
}

static void Close() {
    SdlInputClose();
    SdlEndGlProbe();
    // Someone else may already have stopped SDL video, taking the window with it.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        DropRenderer();
        if (Window) SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(VideoSystems);
    }
    Texture = BetweenTexture = nullptr;
    BetweenScale = 0;
    Renderer = nullptr;
    Window = nullptr;
    // Sound may still hold SDL audio; SDL as a whole stops only when nothing is left running.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    InstanceRelease(&TheInstance);
}

static uint32_t Ticks() { return SDL_GetTicks(); }

// Milliseconds since the machine booted, as the handheld's tick count: SDL's own clock starts at
// zero with the game, so nearly every start would be seeded alike.
static uint32_t SeedTicks() {
    timespec now = {0, 0};
#ifdef CLOCK_BOOTTIME  // Linux's; elsewhere the monotonic clock counts from the start too
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
#endif
        clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// Rests msUntilDue ms with a nanosecond sleep; the loop asks for short rests when the mixer needs
// feeding.
static void Idle(uint32_t msUntilDue) {
    uint32_t ms = msUntilDue;
    if (ms == 0) return;
    timespec rest = {0, long(ms) * 1000000L};
    while (nanosleep(&rest, &rest) != 0) {}
}

// The rows kept below the picture, under fit, when the window keeps any.
static void DrawBelow(const PictureRect& fit) {
    if (!RowsBelowPicture()) return;
    if (!BelowTexture) {
        BelowTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, ScreenWidth, HostBelowRows);
        if (!BelowTexture) return;
        SDL_SetTextureScaleMode(BelowTexture, SDL_ScaleModeNearest);
    }
    SDL_UpdateTexture(BelowTexture, nullptr, BelowPixels, ScreenWidth * 4);
    const PictureRect below = BelowPicture(fit);
    const SDL_Rect target = {below.x, below.y, below.w, below.h};
    SDL_RenderCopy(Renderer, BelowTexture, nullptr, &target);
}

// The window cleared and the frame's picture letterboxed in it, with the rows below it.
static void DrawPicture(const PictureRect& fit) {
    SDL_Rect target = {fit.x, fit.y, fit.w, fit.h};
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    DrawBelow(fit);
}

// Shows the last picture again, letterboxed in the window.
static void Redraw() {
    if (!Renderer) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Renderer, &w, &h);
    DrawPicture(FitPicture(w, h));
    SDL_RenderPresent(Renderer);
    FrameInWindow = KeepsWindow;
    FrameOutputW = w;
    FrameOutputH = h;
    ShownUpTo = -1;
}

static uint8_t* BeginDraw() { return PanelAddress(); }

static void Show(const uint32_t* picture) {
    SDL_UpdateTexture(Texture, nullptr, picture, ScreenWidth * 4);
    Redraw();
}

static void EndDraw() {
    Show(PictureDecode());
    if (TitleNoticeUntil && int32_t(SDL_GetTicks() - TitleNoticeUntil) >= 0) {
        SDL_SetWindowTitle(Window, Title);
        TitleNoticeUntil = 0;
    }
}

// The scale pictures between frames are made at: the window's, or a divisor of it up to
// BetweenScaleMax (SDL scales the rest); 1 in a window too small for the picture.
static int ComposeScale(const PictureRect& fit) {
    int scale = fit.w / ScreenWidth > 1 ? fit.w / ScreenWidth : 1;
    for (int s = BetweenScaleMax; s > 1; s--)
        if (scale % s == 0) return s;
    return 1;
}

// A texture for the pictures between frames at scale, made when the scale changes.
static bool MakeBetweenTexture(int scale) {
    if (scale == BetweenScale && BetweenTexture) return true;
    if (BetweenTexture) SDL_DestroyTexture(BetweenTexture);
    BetweenTexture =
        SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                          ScreenWidth * scale, ScreenHeight * scale);
    BetweenScale = BetweenTexture ? scale : 0;
    return BetweenTexture != nullptr;
}

// The parts of the view to draw a step at a fraction in (output pixels at scale): what changed
// since the frame's picture when the window, as large as then, holds that and the step's pictures
// since, at the scale they are shown at; the whole view otherwise.
static int PartsToDraw(const BetweenScene& scene, double fraction, int w, int h, int scale,
                       BetweenRect* parts) {
    const PictureRect fit = FitPicture(w, h);
    const bool unscaled = fit.w == ScreenWidth * scale && fit.h == ScreenHeight * scale;
    const bool sameWindow = w == FrameOutputW && h == FrameOutputH;
    FrameInWindow =
        FrameInWindow && unscaled && sameWindow && (ShownUpTo < 0 || ShownStep == scene.serial);
    if (!FrameInWindow) {
        parts[0] = BetweenRect{0, 0, int16_t(scene.view.w * scale), int16_t(scene.view.h * scale)};
        return 1;
    }
    ShownStep = scene.serial;
    ShownUpTo = fraction > ShownUpTo ? fraction : ShownUpTo;
    return BetweenChangedParts(scene, ShownUpTo, scale, parts);
}

// The step at a fraction into one part of the texture's view (output pixels at scale); false when
// the texture cannot be written.
static bool ComposePart(const BetweenScene& scene, double fraction, int scale, BetweenRect part) {
    const BetweenRect& v = scene.view;
    SDL_Rect at = {v.x * scale + part.x, v.y * scale + part.y, part.w, part.h};
    void* pixels = nullptr;
    int bytes = 0;
    if (SDL_LockTexture(BetweenTexture, &at, &pixels, &bytes) != 0) return false;
    ComposeBetweenPart(scene, fraction, BetweenColours(Config.display, BetweenRgb), scale, part,
                       static_cast<uint32_t*>(pixels), bytes / 4);
    SDL_UnlockTexture(BetweenTexture);
    return true;
}

// One part of the texture's view (output pixels at scale) to its place in the window.
static void CopyPart(const BetweenScene& scene, const PictureRect& fit, int scale,
                     BetweenRect part) {
    const BetweenRect& v = scene.view;
    const int x = v.x * scale + part.x, y = v.y * scale + part.y;
    const int across = ScreenWidth * scale, down = ScreenHeight * scale;
    SDL_Rect from = {x, y, part.w, part.h};
    SDL_Rect to = {fit.x + x * fit.w / across, fit.y + y * fit.h / down, part.w * fit.w / across,
                   part.h * fit.h / down};
    SDL_RenderCopy(Renderer, BetweenTexture, &from, &to);
}

// The step's moving part at the window's scale, over the frame's picture: the software renderer's
// window keeps that from the frame's own present, and only what changed since is drawn; OpenGL's
// is drawn again beneath.
static void ShowBetween(const BetweenScene& scene, double fraction) {
    if (!Renderer) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Renderer, &w, &h);
    const PictureRect fit = FitPicture(w, h);
    const int scale = ComposeScale(fit);
    if (!MakeBetweenTexture(scale)) return;
    BetweenRect parts[BetweenPartsMax];
    const int count = PartsToDraw(scene, fraction, w, h, scale, parts);
    if (count == 0) return;  // the window shows it already
    for (int i = 0; i < count; i++) {
        if (ComposePart(scene, fraction, scale, parts[i])) continue;
        FrameInWindow = false;
        return;
    }
    if (!KeepsWindow) DrawPicture(fit);
    for (int i = 0; i < count; i++) CopyPart(scene, fit, scale, parts[i]);
    SDL_RenderPresent(Renderer);
}

// The display the window is on: its refresh rate (60 Hz when it does not say).
static HostDisplayTiming DisplayTiming() {
    SDL_DisplayMode mode = {};
    int display = Window ? SDL_GetWindowDisplayIndex(Window) : 0;
    int hz =
        SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0
            ? mode.refresh_rate
            : UsualRefreshHz;
    return HostDisplayTiming{1000.0 / hz, SyncedToDisplay};
}

// The title tells something after the game's name for a few seconds.
static void TitleNotice(const std::string& text) {
    if (!Window) return;
    SDL_SetWindowTitle(Window, (std::string(Title) + " - " + text).c_str());
    TitleNoticeUntil = SDL_GetTicks() + TitleNoticeMs;
    if (!TitleNoticeUntil) TitleNoticeUntil = 1;
}

static void Note(const char* text, const char*) { TitleNotice(text); }

// New rows below the picture; the first make a window (not a fullscreen one) that much taller.
static void ShowBelow(const uint16_t* rows) {
    for (int i = 0; i < ScreenWidth * HostBelowRows; i++) BelowPixels[i] = Rgb565ToRgb(rows[i]);
    if (!RowsBelowPicture() && Window &&
        !(SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(Window, &w, &h);
        const int scale = h / ScreenHeight > 1 ? h / ScreenHeight : 1;
        SDL_SetWindowSize(Window, w, h + HostBelowRows * scale);
    }
    KeepRowsBelowPicture(HostBelowRows);
    FrameInWindow = false;
    Redraw();
}

// Leaving the overlay shows the game's own picture again.
static void SetOverlay(bool on) {
    PictureSetOverlay(on);
    if (!on && Texture) Show(PictureOfGame());
}

// The game's own picture last shown, as the player saw it, into the pictures (or data) folder:
// plain, and at the window's scale. Where it went shows in the title for a few seconds, and on
// stderr.
static void SaveScreenshot() {
    if (!Renderer) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Renderer, &w, &h);
    std::string folder = ScreenshotFolder(), saved;
    bool ok = !folder.empty() &&
              WriteScreenshots(folder, PictureOfGame(), FitPicture(w, h).w / ScreenWidth, &saved);
    if (ok)
        fprintf(stderr, "murko: screenshot saved to %s\n", saved.c_str());
    else
        fprintf(stderr, "murko: cannot save a screenshot %s: %s\n",
                folder.empty() ? "(no home folder)" : saved.c_str(), strerror(errno));
    TitleNotice(ok ? "screenshot saved in " + folder : "screenshot not saved");
}

// Desktop fullscreen on or off (never with --windowed).
static void ToggleFullscreen() {
    if (NeverFullscreen || !Window) return;
    bool full = SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        fprintf(stderr, "murko: cannot switch fullscreen: %s\n", SDL_GetError());
}

// The window at a new scale, centred again (a fullscreen window takes it when it leaves).
static void Rescale(const HostConfig& config) {
    int scale = WindowScale(config);
    SDL_SetWindowSize(Window, ScreenWidth * scale, (ScreenHeight + RowsBelowPicture()) * scale);
    SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Another renderer for the window; the old one comes back when the new one cannot be made.
static bool SwitchRenderer(HostRenderer choice) {
    DropRenderer();
    if (CreateRenderer(SdlChooseRenderer(choice, false))) return true;
    DropRenderer();
    CreateRenderer(SdlChooseRenderer(Config.renderer, false));
    return false;
}

// What the settings change while the game runs, applied at once; the picture follows with the
// next present.
static bool Configure(const HostConfig& config) {
    if (!Window) return false;
    bool ok = config.renderer == Config.renderer || SwitchRenderer(config.renderer);
    HostConfig applied = config;
    if (!ok) applied.renderer = Config.renderer;
    if (config.display != Config.display) PictureRelayout(config.display);
    if (config.scale != Config.scale) Rescale(config);
    NeverFullscreen = config.windowed;
    bool full = SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    bool wanted = config.fullscreen && !config.windowed;
    if (full != wanted &&
        SDL_SetWindowFullscreen(Window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0))
        fprintf(stderr, "murko: cannot switch fullscreen: %s\n", SDL_GetError());
    SdlInputConfigure(config);
    Config = applied;
    return ok;
}

// A window: its scale up to the largest that fits the display, fullscreen as it is now.
static HostOffers Offers() {
    HostOffers offers = {true, false, 2, false};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        offers.largestScale = ChooseWindowScale(usable.w, usable.h, TitleAllowance);
    offers.fullscreen = Window && (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    return offers;
}

// Another start asked for this game: the window is restored and raised.
static void ShowWindow() {
    if (!Window) return;
    SDL_ShowWindow(Window);
    if (SDL_GetWindowFlags(Window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(Window);
    SDL_RaiseWindow(Window);
}

// A press on the window, in points or (a touch) in fractions of the window, as a tap on the
// screen pixel it lands on; false on the black bars.
static bool Press(const SdlInput& input, HostEvent* event) {
    if (!Window || !Renderer) return false;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(Window, &ww, &wh);
    SDL_GetRendererOutputSize(Renderer, &dw, &dh);
    double x = input.touch ? input.x * ww : input.x, y = input.touch ? input.y * wh : input.y;
    *event = HostEvent{};
    event->type = HostEventPenDown;
    return MapWindowPoint(ww, wh, dw, dh, x, y, &event->x, &event->y);
}

// Does what the input half made of an event; true when it gives the game an event.
static bool Act(const SdlInput& input, HostEvent* event) {
    switch (input.kind) {
        case SdlInputEvent: *event = input.event; return true;
        case SdlInputPress: return Press(input, event);
        case SdlInputFullscreen: ToggleFullscreen(); return false;
        case SdlInputScreenshot: SaveScreenshot(); return false;
        case SdlInputRedraw: Redraw(); return false;
        default: return false;
    }
}

static bool PollEvent(HostEvent* event) {
    for (SdlInput input; SdlInputNext(&input);)
        if (Act(input, event)) return true;
    // The queue is empty: a good moment to see whether a later start asked for the window.
    if (InstanceTakeRaise(&TheInstance)) ShowWindow();
    return false;
}

const HostBackend* SdlBackend() {
    static const HostBackend backend = {
        Open,        Close,         Ticks,      Idle,   PollEvent, PanelProperties, BeginDraw,
        EndDraw,     SeedTicks,     SetOverlay, Offers, Configure, SdlInputCapture, Note,
        ShowBetween, DisplayTiming, ShowBelow};
    return &backend;
}
