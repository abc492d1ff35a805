// The session: how it starts, its recording in memory, and that recording in a suspend file.
#include "app/keeping/session.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/keeping/script.h"
#include "app/settings/options.h"
#include "app/settings/settings.h"
#include "core/files.h"
#include "core/global_fields.h"
#include "core/globals.h"
#include "core/random.h"
#include "game/level.h"
#include "gfx/draw.h"

constexpr char PartWord[] = "murko-session 1";  // the first line of the suspend file's part

static char Text[RecordingSentMax + 1];  // the recording (and the NUL its writer keeps after it)
static TextOut Sink;                     // writes into Text; its text null with no recording
static uint32_t Base = 0;                // the frame count at the session's frame 0
static char Ticket[NetTicketMax];        // its ticket; "" when it is not ranked
static std::string Server;               // where it goes
static bool Spent = false;               // its ticket went with a run

// Where each field of the record lies, and whether a run carries it.
struct FieldPlace {
    size_t offset;  // its first byte
    bool carried;   // a run (and so a session) carries it
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr FieldPlace Places[] = {
#define X(field, kind, block) {offsetof(GameGlobals, field), RunCarries(Block##block)},
    GAME_GLOBAL_FIELDS(X)
#undef X
};
#pragma GCC diagnostic pop

constexpr size_t FirstCarried() {
    size_t at = sizeof(GameGlobals);
    for (const FieldPlace& p : Places)
        if (p.carried && p.offset < at) at = p.offset;
    return at;
}

// The blocks a run carries close the record, so a new session clears one stretch of it.
constexpr bool CarriedCloseTheRecord() {
    for (const FieldPlace& p : Places)
        if (p.carried != (p.offset >= FirstCarried())) return false;
    return true;
}
static_assert(CarriedCloseTheRecord(), "a block a run carries stands before one it does not");

void StartSession(uint32_t seed) {
    Srand(seed);
    ClearBackBuffer(0);
    NewGame();
    G.ScreenState = ScreenMainMenu;
    G.SoundOn = Settings.mute ? 0 : 1;
    memset(G.MazeGrid, 0, sizeof G.MazeGrid);
}

// The directions held now, as events of frame (event type: down or up).
static void WriteHeld(TextOut* f, HostEventType type, int32_t frame) {
    const int32_t held[4] = {G.UpDown, G.DownDown, G.LeftDown, G.RightDown};
    for (int button = KeyUp; button <= KeyRight; button++)
        if (held[button]) WriteScriptEvent(f, ScriptEvent{frame, type, int8_t(button), 0, 0, 0});
}

// A fresh writer into Text, holding size bytes of text already.
static void OpenSink(const char* text, size_t size) {
    Sink = TextToBuffer(Text, sizeof Text);
    Put(&Sink, text, size);
}

void RecordSession(uint32_t seed, const char* ticket, const char* server) {
    OpenSink("", 0);
    Base = G.FrameCount;
    snprintf(Ticket, sizeof Ticket, "%s", ticket);
    Server = server;
    Spent = false;
    WriteRecordingHeader(&Sink, seed);
    WriteRecordingTicket(&Sink, Ticket);
    WriteRecordingScores(&Sink, G.HighScoreTable, HighScoreEntries);
    WriteHeld(&Sink, HostEventKeyDown, StartUpFrame);
}

void RecordSessionEvent(const ScriptEvent& event) {
    if (!Sink.text || event.type == HostEventQuit) return;
    ScriptEvent line = event;
    if (line.frame != StartUpFrame) line.frame -= int32_t(Base);
    WriteScriptEvent(&Sink, line);
}

bool SessionRecorded() { return Sink.text != nullptr; }

const char* SessionText(size_t* size) {
    if (!Sink.text || Sink.failed || Sink.size >= RecordingSentMax) return nullptr;
    *size = Sink.size;
    return Text;
}

const char* SessionTicket() { return Sink.text ? Ticket : ""; }
const char* SessionServer() { return Server.c_str(); }
bool SessionSpent() { return Spent; }
void SpendSession() { Spent = true; }

void RestartSession(uint32_t seed) {
    const int8_t sound = G.SoundOn;
    const uint32_t frames = G.FrameCount;
    memset(reinterpret_cast<char*>(&G) + FirstCarried(), 0, sizeof G - FirstCarried());
    G.TapConsumed = 1;
    StartSession(seed);
    ClearBackBuffer(0);
    G.SoundOn = sound;
    G.FrameCount = frames;
    G.HighlightFrame = frames;  // the front-end screens see frame 0 as a start's first
}

// The pump after the last frame run, in the session's frames.
static int32_t LastPump() { return int32_t(G.FrameCount - Base) - 1; }

size_t PackSession(uint8_t* out, size_t room) {
    size_t size = 0;
    const char* text = SessionText(&size);
    if (!text) return 0;
    TextOut f = TextToBuffer(reinterpret_cast<char*>(out), room);
    Print(&f, "%s\nserver %s\nticket %s\nbase %" PRIu32 "\nspent %d\n", PartWord, Server.c_str(),
          Ticket[0] ? Ticket : "-", Base, Spent ? 1 : 0);
    Put(&f, text, size);
    WriteHeld(&f, HostEventKeyUp, LastPump());
    return f.failed ? 0 : f.size;
}

// One "NAME VALUE" line of the part at *at, its value into value (room bytes); false when the
// line is not there or too long.
static bool PartLine(const char** at, const char* end, const char* name, char* value, size_t room) {
    const char* stop = static_cast<const char*>(memchr(*at, '\n', size_t(end - *at)));
    size_t word = strlen(name);
    if (!stop || size_t(stop - *at) <= word || strncmp(*at, name, word) || (*at)[word] != ' ' ||
        size_t(stop - *at) - word - 1 >= room)
        return false;
    snprintf(value, room, "%.*s", int(stop - *at - word - 1), *at + word + 1);
    *at = stop + 1;
    return true;
}

// The rules a kept recording was played by: its rules line's, or the oldest's if it has none.
static int KeptRules(std::string_view text) {
    const size_t line = text.find("\nrules ");
    if (line == text.npos) return OldestRules;
    int rules = 0;
    for (size_t i = line + 7; i < text.size() && isdigit(uint8_t(text[i])) && rules <= RulesVersion;
         i++)
        rules = rules * 10 + (text[i] - '0');
    return rules;
}

bool TakeUpSession(const uint8_t* bytes, size_t size) {
    const char* at = reinterpret_cast<const char*>(bytes);
    const char* end = at + size;
    char server[1024] = "", ticket[NetTicketMax] = "", base[16] = "", spent[4] = "";
    size_t word = sizeof PartWord - 1;
    bool ok = size > word && !memcmp(at, PartWord, word) && at[word] == '\n';
    at += word + 1;
    ok = ok && PartLine(&at, end, "server", server, sizeof server) &&
         PartLine(&at, end, "ticket", ticket, sizeof ticket) &&
         PartLine(&at, end, "base", base, sizeof base) &&
         PartLine(&at, end, "spent", spent, sizeof spent);
    uint32_t frame = uint32_t(strtoul(base, nullptr, 10));
    ok = ok && frame <= G.FrameCount && size_t(end - at) < RecordingSentMax &&
         !memchr(at, 0, size_t(end - at));
    if (!ok) {
        fprintf(stderr, "murko: the put-away run's recording is damaged: it is no longer ranked\n");
        return false;
    }
    OpenSink(at, size_t(end - at));
    Base = frame;
    snprintf(Ticket, sizeof Ticket, "%s", strcmp(ticket, "-") ? ticket : "");
    Server = server;
    Spent = !strcmp(spent, "1");
    // A run put away by an older build goes on by the rules its recording names, or it could
    // replay otherwise than it was played.
    if (int rules = KeptRules(std::string_view(at, size_t(end - at))); PlaysRules(rules))
        G.Rules = uint8_t(rules);
    WriteHeld(&Sink, HostEventKeyDown, LastPump());
    return true;
}
