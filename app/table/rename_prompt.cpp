// The name prompt: the box, the name typed in it, and the run sent again under it.
#include "app/table/rename_prompt.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/keeping/suspend.h"
#include "app/overlay_box.h"
#include "app/pause.h"
#include "app/screen_table.h"
#include "app/settings/settings_screen.h"
#include "core/typed_keys.h"
#include "platform/bindings.h"

constexpr int NameChars = 10;  // characters a name holds

static int Slot = -1;                   // the kept run that waits for another name; -1 none
static SendAsName Send = nullptr;       // ... and how it goes again
static bool Open = false;               // the box shows
static char Typed[NameChars + 1];       // the name typed so far
static char Said[OverlayBoxChars + 1];  // the last line: why the name typed was not sent, or ""
static bool Sent = false;  // the run went under the name typed: the box goes when no key is down
static int HeldKey = -1;   // a key pressed while the box shows and not yet let go; -1 none

void AskForAnotherName(int slot, SendAsName send) {
    Slot = slot;
    Send = send;
}

bool NamePromptOpen() { return Open; }

static void DrawPrompt() {
    char line[OverlayBoxChars + 1];
    DrawOverlayBox();
    DrawOverlayBoxLine(0, "The name you entered");
    DrawOverlayBoxLine(1, "is another player's.");
    DrawOverlayBoxLine(2, "Type another name:");
    snprintf(line, sizeof line, "%s_", Typed);
    DrawOverlayBoxLine(3, line);
    DrawOverlayBoxLine(4, Sent ? "Sent again." : Said[0] ? Said : "Enter sends the run again,");
    DrawOverlayBoxLine(5, Sent ? "" : "Esc keeps it for later.");
}

void OpenNamePromptWhenCalm() {
    if (Slot < 0 || Open || !PauseAllowed() || GamePaused() || SettingsOpen() || RunInProgress() ||
        ScreenTakesText())
        return;
    Open = true;
    Typed[0] = Said[0] = '\0';
    Sent = false;
    HeldKey = -1;
    HoldGame();
    ShowOverlay(DrawPrompt);
}

static void Close() {
    Open = false;
    Slot = -1;
    EndPause();
}

// A key typed: a letter, a digit or a space to the name, Backspace, or Enter to send it.
static void TypeKey(int code) {
    const size_t n = strlen(Typed);
    Said[0] = '\0';
    if (code == TypedBackspace && n) Typed[n - 1] = '\0';
    const char c = char(toupper(code));
    if (code >= TypedFirst && code <= TypedLast && (isalnum(c) || c == ' ') && n < NameChars) {
        Typed[n] = c;
        Typed[n + 1] = '\0';
    }
    if (code != TypedEnter || !n) return;
    std::string why;
    Sent = Send(Slot, Typed, &why);
    snprintf(Said, sizeof Said, "%s", why.c_str());
    if (Sent && HeldKey < 0) Close();  // Enter is no button's key here: nothing more will come
}

// Once sent, the box goes when the button's key that sent it is let go (or at a tap or Esc), so
// that nothing of it reaches the game.
bool NamePromptTakeEvent(HostEvent* event) {
    const HostEventType type = event->type;
    if (type == HostEventQuit) return Close(), false;
    if (type == HostEventKeyDown) HeldKey = event->key;
    if (type == HostEventKeyUp && event->key == HeldKey) HeldKey = -1;
    if (Sent && (HeldKey < 0 || type == HostEventPenDown || type == HostEventPause))
        return Close(), true;
    if (Sent) return true;  // the key's own press, or what it types
    switch (type) {
        case HostEventTyped: TypeKey(event->key); break;
        case HostEventPause:  // Esc or a pad's Start keeps the run; P types a P
            if (event->key != TypingHostKey) return Close(), true;
            break;
        case HostEventPenDown: return Close(), true;  // no keyboard: the run waits
        default: return true;
    }
    if (Open) ShowOverlay(DrawPrompt);
    return true;
}
