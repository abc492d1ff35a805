// Pause: while the player looks away no frame runs, and the window shows the last one dimmed, with
// the settings a step away. The overlay is drawn with the game's own fonts in place of the back
// buffer and presented as an overlay; the back buffer is then put back, so nothing of the pause
// stays in the game's picture.
#include "app/pause.h"

#include <algorithm>
#include <cstring>

#include "app/frame_timer.h"
#include "app/picture/ghost_picture.h"
#include "app/picture/present.h"
#include "core/globals.h"
#include "core/layout.h"
#include "core/sound.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "screens/highlight.h"
#include "screens/items.h"

constexpr uint16_t HalfBrightness = 0x7BEF;  // each RGB565 channel without its top bit
constexpr uint16_t HintInk = 0xFFFF;         // white
constexpr char PausedTitle[] = "PAUSED";     // in the red font, 16 pixels a letter
constexpr char PausedHint[] = "P, Esc, A or a tap: go on";  // in the raster font, 8 pixels a letter
constexpr int TitleY = 120;                                 // the title's top row
constexpr int HintY = 148;                                  // the hint's top row

// The paused picture's items: going on, and the settings.
static const ScreenItem PauseItems[] = {
    RedBand("GO ON", 80, 184, 180, 203, 0, PauseChoiceGoOn),
    RedBand("SETTINGS", 56, 216, 212, 235, 1, PauseChoiceSettings),
};
constexpr int PauseItemCount = int(sizeof PauseItems / sizeof PauseItems[0]);  // items shown

static bool Allowed = false;                    // the run may pause
static bool Paused = false;                     // the player is away: no frame runs
static OverlayHighlight Highlight = {};         // the d-pad's highlight over the items
static uint16_t GamePicture[BackBufferPixels];  // the back buffer, while the overlay borrows it

void AllowPause(bool allowed) { Allowed = allowed; }
bool PauseAllowed() { return Allowed; }
bool GamePaused() { return Paused; }

void ShowOverlay(void (*draw)()) {
    memcpy(GamePicture, G.BackBuffer, sizeof GamePicture);
    draw();
    HideGhost();
    HostSetOverlay(true);
    PresentFrame();
    memcpy(G.BackBuffer, GamePicture, sizeof GamePicture);
}

// Dimmed, with the title, the hint and the items centred; the speaker corner bright, as it works
// on.
static void DrawPaused() {
    for (uint16_t& pixel : G.BackBuffer) pixel = uint16_t((pixel >> 1) & HalfBrightness);
    DrawRedText(PausedTitle, (ScreenWidth - 16 * int(strlen(PausedTitle))) / 2, TitleY);
    DrawFontText(PausedHint, (ScreenWidth - 8 * int(strlen(PausedHint))) / 2, HintY, 1, HintInk);
    for (const ScreenItem& item : PauseItems) DrawRedText(item.label, item.x, item.y);
    if (Highlight.shown) DrawItemFrame(PauseItems[Highlight.item]);
    DrawSpeakerIcon(SpeakerIconX, SpeakerIconY);
    DrawMuteCross();
}

void ShowPauseOverlay() { ShowOverlay(DrawPaused); }

void PauseGame() {
    Paused = true;
    Highlight = {};
    PauseMusic(true);
    ShowPauseOverlay();
}

void HoldGame() { Paused = true; }

void EndPause() {
    Paused = false;
    PauseMusic(false);
    HostSetOverlay(false);
    StartFrameTimer();
}

// A tap chooses the item it lands on, or going on; A the highlighted item, or going on; up and
// down show the highlight, then move it.
PauseChoice PauseChoose(const HostEvent& event) {
    if (event.type == HostEventPenDown) {
        int item = ItemAt(PauseItems, event.x, event.y);
        return item < 0 ? PauseChoiceGoOn : PauseChoice(PauseItems[item].action);
    }
    if (event.type == HostEventPause) return PauseChoiceGoOn;
    if (event.type == HostEventSettings) return PauseChoiceSettings;
    if (event.type != HostEventKeyDown) return PauseChoiceNone;
    const PadPress press = PadPressOf(event.key);
    if (press.a)
        return Highlight.shown ? PauseChoice(PauseItems[Highlight.item].action) : PauseChoiceGoOn;
    if (!press.down) return PauseChoiceNone;
    StepOverlayHighlight(&Highlight, press.down, PauseItemCount);
    ShowPauseOverlay();
    return PauseChoiceNone;
}
