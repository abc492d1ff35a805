// The settings screen: the backdrop, "SETTINGS" in the red font, a row for each item the host
// offers in the raster font (its name, and its value in yellow), BACK on the bottom panel, the
// pad's highlight of the front-end screens, and a box over them while a binding waits for its key
// or asks about a key bound twice. Drawn in the back buffer's place and presented as an overlay.
#include "app/settings/settings_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>

#include "app/overlay_box.h"
#include "app/pause.h"
#include "app/picture/present.h"
#include "app/settings/settings.h"
#include "app/table/player_key.h"
#include "app/table/transfer_code.h"
#include "core/globals.h"
#include "core/layout.h"
#include "core/sound.h"
#include "core/typed_keys.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/bindings.h"
#include "screens/highlight.h"
#include "screens/items.h"

constexpr int TitleY = 4;              // the title's top row
constexpr int FirstRowY = 22;          // the first row's top
constexpr int RowRows = 14;            // rows from one row to the next
constexpr int MostRows = 19;           // rows a host offers at most (the desktop's)
constexpr int LabelX = 8;              // where a row's name starts
constexpr int KeyX = 56;               // where a binding's keys start
constexpr int ValueEnd = 216;          // where a row's value ends
constexpr int GlyphWidth = 8;          // columns of a raster-font character
constexpr int KeyChars = 10;           // characters a binding's keys take at most
constexpr uint16_t LabelInk = 0xFFFF;  // white
constexpr uint16_t ValueInk = 0xFFE0;  // yellow
constexpr uint16_t PadInk = 0xBDF7;    // light grey
constexpr char RowFrame[] = "                          ";  // a row's width: the highlight's frame
static_assert(FirstRowY + MostRows * RowRows <= PanelTop, "the rows end above the bottom panel");

constexpr int CodeLineGroups = 4;  // groups of a transfer code on a line of the box
constexpr int CodeLineChars = CodeLineGroups * (TransferGroupChars + 1);  // and their dashes
constexpr int CodeLines = 4;  // the box's lines a code takes
static_assert(CodeLines * CodeLineGroups * TransferGroupChars >= TransferCodeChars, "room for it");

// The screen's state: closed, the rows, a binding waiting for its key, a question about a key
// bound twice, or the player's key's transfer code (and one being typed).
enum SettingsMode : int8_t {
    SettingsClosed,
    SettingsList,
    SettingsCapture,
    SettingsQuestion,
    SettingsCode,
};

// The question's answers, in the box.
static const ScreenItem Answers[] = {
    {"YES", 64, 184, LabelRed, 48, 176, 119, 207, 0, 1},
    {"NO", 144, 184, LabelRed, 120, 176, 191, 207, 0, 0},
};

static SettingsMode Mode = SettingsClosed;          // what the screen shows
static bool FromPause = false;                      // opened from the pause: BACK returns there
static bool PanelChanged = false;                   // the panel changed while open
static SettingsItem Items[SettingsItemCount];       // the items shown, a row each
static int ItemCount = 0;                           // rows in use
static ScreenItem RowItems[SettingsItemCount + 1];  // the rows' places, then BACK's
static OverlayHighlight Highlight = {};             // the pad's highlight (row ItemCount: BACK)
static SettingsItem Binding = ItemBindUp;           // the binding waiting or asked about
static bool AskedPad = false;                       // the question is about a pad button
static int AskedCode = 0;                           // the key or pad button asked about
static SettingsItem AskedOwner = ItemBindA;         // the binding that has it already
static int Answer = 0;                              // the highlighted answer: 0 YES, 1 NO
static char CodeTyped[TransferCodeChars + 1] = "";  // the code's digits typed so far, no dashes
static char CodeNote[32] = "";                      // the box's last line: what a code came to

bool SettingsOpen() { return Mode != SettingsClosed; }

// text in the raster font, its last character ending at column end.
static void DrawRightAligned(const char* text, int end, int y, uint16_t ink) {
    DrawFontText(text, end - GlyphWidth * int(strlen(text)), y, 1, ink);
}

static void DrawRow(int row) {
    SettingsItem item = Items[row];
    int y = RowItems[row].y;
    char value[32], pad[16];
    DrawFontText(ItemLabel(item), LabelX, y, 1, LabelInk);
    ItemValue(item, value, ItemBinds(item) ? KeyChars + 1 : sizeof value);
    ItemPadValue(item, pad, sizeof pad);
    if (ItemBinds(item))
        DrawFontText(value, KeyX, y, 1, ValueInk);
    else
        DrawRightAligned(value, ValueEnd, y, ValueInk);
    DrawRightAligned(pad, ValueEnd, y, PadInk);
}

// digits as shown (dashes between groups of four), over the box's code lines; a cursor while typed.
static void DrawCodeLines(const char* digits, bool typing) {
    char shown[TransferShownChars + 2] = "";
    size_t n = 0;
    for (int i = 0; digits[i]; i++) {
        if (i && i % TransferGroupChars == 0) shown[n++] = '-';
        shown[n++] = digits[i];
    }
    if (typing && n < TransferShownChars) shown[n++] = '_';
    shown[n] = '\0';
    for (int line = 0; line < CodeLines && size_t(line * CodeLineChars) < n; line++) {
        char text[CodeLineChars + 1];
        snprintf(text, sizeof text, "%.*s", CodeLineChars - 1, shown + line * CodeLineChars);
        DrawOverlayBoxLine(1 + line, text);
    }
}

// The transfer code's box: the key's own code, or the one being typed, and what came of it.
static void DrawCodeBox() {
    const bool typing = CodeTyped[0] != '\0';
    unsigned char seed[TransferSeedBytes];
    char code[TransferShownChars + 1] = "", digits[TransferCodeChars + 1] = "";
    if (!typing && KeySeed(seed)) TransferCodeOf(seed, code);
    for (size_t i = 0, n = 0; code[i]; i++)
        if (code[i] != '-') digits[n++] = code[i];
    DrawOverlayBoxLine(0, typing      ? "Code to take:"
                          : digits[0] ? "Your transfer code:"
                                      : "No key here.");
    DrawCodeLines(typing ? CodeTyped : digits, typing);
    DrawOverlayBoxLine(5, CodeNote[0] ? CodeNote
                          : typing    ? "Enter takes it."
                                      : "Type another's to take it.");
}

// The box: what a binding waits for, the question about a key bound twice and its answers, or
// the transfer code.
static void DrawBox() {
    char line[64];
    DrawOverlayBox();
    if (Mode == SettingsCode) return DrawCodeBox();
    if (Mode == SettingsCapture) {
        DrawOverlayBoxLine(0, "Press a key or a pad");
        snprintf(line, sizeof line, "button for %s.", ItemLabel(Binding));
        DrawOverlayBoxLine(1, line);
        DrawOverlayBoxLine(3, "Esc cancels.");
        return;
    }
    snprintf(line, sizeof line, "%s is", InputName(AskedPad, AskedCode));
    DrawOverlayBoxLine(0, line);
    snprintf(line, sizeof line, "bound to %s.", ItemLabel(AskedOwner));
    DrawOverlayBoxLine(1, line);
    snprintf(line, sizeof line, "Use it for %s?", ItemLabel(Binding));
    DrawOverlayBoxLine(2, line);
    for (const ScreenItem& answer : Answers) DrawRedText(answer.label, answer.x, answer.y);
    DrawItemFrame(Answers[Answer]);
}

static void DrawSettings() {
    memcpy(G.BackBuffer, G.BackdropImage, sizeof G.BackdropImage);
    DrawRedText("SETTINGS", (ScreenWidth - 16 * 8) / 2, TitleY);
    for (int row = 0; row < ItemCount; row++) DrawRow(row);
    DrawBottomButton(RowItems[ItemCount]);
    if (Mode == SettingsList && Highlight.shown) DrawItemFrame(RowItems[Highlight.item]);
    if (Mode != SettingsList) DrawBox();
    DrawSpeakerIcon(SpeakerIconX, SpeakerIconY);
    DrawMuteCross();
}

static void Redraw() { ShowOverlay(DrawSettings); }

void OpenSettings(bool fromPause, bool highlighted) {
    FromPause = fromPause;
    PanelChanged = false;
    if (!fromPause) HoldGame();
    PauseMusic(false);  // heard while its volume is set
    TakeWindowState();
    ItemCount = OfferedItems(Items);
    for (int row = 0; row < ItemCount; row++) {
        int y = FirstRowY + row * RowRows;
        RowItems[row] = ScreenItem{
            RowFrame,  int16_t(LabelX),          int16_t(y),  LabelNarrow,       0, int16_t(y),
            ItemRight, int16_t(y + RowRows - 1), int8_t(row), int8_t(Items[row])};
    }
    RowItems[ItemCount] = BottomButton("BACK", 88, ItemCount);
    Mode = SettingsList;
    Highlight = {highlighted, 0};
    Redraw();
}

void CloseSettings() {
    if (Mode == SettingsCapture) HostCapture(false);
    if (Mode == SettingsClosed) return;
    Mode = SettingsClosed;
    if (PanelChanged) {  // the game's own picture through the new panel, for the window to keep
        HostSetOverlay(false);
        PresentFrame();
    }
    if (!FromPause) return EndPause();
    PauseMusic(true);
    ShowPauseOverlay();
}

static void StopCapture() {
    HostCapture(false);
    Mode = SettingsList;
}

// A row changed by a step; false when it became a mute, which *event now is.
static bool Change(int row, ItemStep step, HostEvent* event) {
    switch (ChangeItem(Items[row], step)) {
        case ChangeMute: *event = HostEvent{HostEventMute, 0, 0, 0}; return false;
        case ChangeBind:
            Binding = Items[row];
            Mode = SettingsCapture;
            HostCapture(true);
            break;
        case ChangeKeyCode:
            Mode = SettingsCode;
            CodeTyped[0] = CodeNote[0] = '\0';
            break;
        case ChangePanel:
            PanelChanged = true;
            TakePanelLayout();
            break;
        default: break;
    }
    return true;
}

static void Answered(bool yes) {
    if (yes) BindAnyway(Binding, AskedPad, AskedCode);
    Mode = SettingsList;
}

// The key or pad button a binding waited for.
static void Pressed(bool pad, int code) {
    if (Mode != SettingsCapture) return;
    BindOutcome outcome = BindPressed(Binding, pad, code, &AskedOwner);
    if (outcome == BindRefused) return;
    StopCapture();
    if (outcome != BindTaken) return;
    Mode = SettingsQuestion;
    AskedPad = pad;
    AskedCode = code;
    Answer = 0;
}

static bool Tap(HostEvent* event) {
    if (InSpeakerCorner(event->x, event->y)) {
        *event = HostEvent{HostEventMute, 0, 0, 0};
        return false;
    }
    Highlight.shown = false;
    if (Mode == SettingsCapture) return StopCapture(), true;  // a tap cancels the binding
    if (Mode == SettingsCode) return Mode = SettingsList, true;
    if (Mode == SettingsQuestion) {
        int answer = ItemAt(Answers, event->x, event->y);
        if (answer >= 0) Answered(Answers[answer].action);
        return true;
    }
    int row = ItemAt(std::span(RowItems, ItemCount + 1), event->x, event->y);
    if (row == ItemCount) return CloseSettings(), true;
    return row < 0 || Change(row, StepRound, event);
}

// The d-pad moves the highlight (its first press only shows it), left and right step the value,
// A changes it or leaves by BACK; in the question they choose and give the answer.
static bool Key(HostEvent* event) {
    const auto [down, across, a] = PadPressOf(event->key);
    if (Mode == SettingsCode) {  // typed keys write the code; a pad's A closes the box
        if (a && !CodeTyped[0]) Mode = SettingsList;
        return true;
    }
    if (Mode == SettingsQuestion) {
        if (a) Answered(Answers[Answer].action);
        if (across) Answer = across < 0 ? 0 : 1;
        return true;
    }
    if (Mode != SettingsList || !(a || across || down)) return true;
    if (!Highlight.shown) return Highlight.shown = true;
    if (down) StepOverlayHighlight(&Highlight, down, ItemCount + 1);
    if (a && Highlight.item == ItemCount) return CloseSettings(), true;
    if ((!a && !across) || Highlight.item == ItemCount) return true;
    return Change(Highlight.item, a ? StepRound : ItemStep(across), event);
}

// The code typed: the key of a code taken by Enter replaces the player's.
static void TakeCode() {
    unsigned char seed[TransferSeedBytes];
    std::string why;
    const char* note = "Taken: it signs your runs.";
    if (!SeedOfTransferCode(CodeTyped, seed)) {
        note = "Not a code: check it.";
    } else if (!TakeKeySeed(seed, &why)) {
        note = "Not taken: see stderr.";
        fprintf(stderr, "murko: the key of the code typed: %s\n", why.c_str());
    } else {
        CodeTyped[0] = '\0';
    }
    snprintf(CodeNote, sizeof CodeNote, "%s", note);
}

// A key typed in the transfer code's box: a digit, Backspace or Enter.
static void CodeKey(int code) {
    size_t n = strlen(CodeTyped);
    CodeNote[0] = '\0';
    if (code == TypedEnter && n) return TakeCode();
    if (code == TypedBackspace && n) CodeTyped[n - 1] = '\0';
    const char digit = char(toupper(code));
    if (code >= TypedFirst && code <= TypedLast && n < TransferCodeChars && isalnum(digit)) {
        CodeTyped[n] = digit;
        CodeTyped[n + 1] = '\0';
    }
}

bool SettingsTakeEvent(HostEvent* event) {
    bool taken = true;
    switch (event->type) {
        case HostEventQuit: CloseSettings(); return false;
        case HostEventSettings: CloseSettings(); return true;
        case HostEventTyped:
            if (Mode == SettingsCode) CodeKey(event->key);
            break;
        case HostEventPause:  // P, Esc or Start: a step back (in the code's box, P types a P)
            if (Mode == SettingsCode) {
                if (event->key != TypingHostKey) Mode = SettingsList;
                break;
            }
            if (Mode == SettingsList) return CloseSettings(), true;
            if (Mode == SettingsCapture)
                StopCapture();
            else
                Answered(false);
            break;
        case HostEventPenDown: taken = Tap(event); break;
        case HostEventKeyDown: taken = Key(event); break;
        case HostEventBindKey:
        case HostEventBindPad: Pressed(event->type == HostEventBindPad, event->key); break;
        default: return true;  // key-ups, the focus lost: nothing here
    }
    if (Mode != SettingsClosed) Redraw();
    return taken;
}

void SettingsSoundSwitched() {
    NoteSoundSwitched();
    Redraw();
}
