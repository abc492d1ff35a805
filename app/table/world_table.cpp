// Taking part in the world table: seeds, runs sent and kept, the daily run, the answers told.
#include "app/table/world_table.h"

#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/input_events.h"
#include "app/keeping/script.h"
#include "app/keeping/session.h"
#include "app/keeping/suspend.h"
#include "app/pause.h"
#include "app/settings/options.h"
#include "app/table/player_key.h"
#include "app/table/rename_prompt.h"
#include "app/table/renamed_run.h"
#include "app/table/unsent_runs.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/ticket.h"
#include "platform/network.h"
#include "screens/items.h"
#include "screens/level_screens.h"
#include "screens/main_menu.h"

constexpr uint32_t StartWaitMs = 2000;    // a start waits this long for its seed
constexpr uint32_t FinishWaitMs = 30000;  // a headless run waits this long for its answers
constexpr uint32_t SeedRetryMs = 60000;   // a session without a seed asks again this often
constexpr int AsksMax = 8;                // asks under way at once

// An ask under way, and the kept run it sends.
struct WorldAsk {
    int number = -1;          // the network's number for it; -1 for none
    NetAsk kind = NetAskRun;  // what it asks
    int slot = -1;            // the unsent run's slot, for a run
    std::string ticket;       // the run's ticket
};

static_assert(TicketChars < NetTicketMax, "an answer has room for a whole ticket");

static WorldAsk Asks[AsksMax];         // the asks under way
static bool SeedReady = false;         // a seed and its ticket wait for a new session
static uint32_t NextSeed = 0;          // ... that seed
static char NextTicket[NetTicketMax];  // ... its ticket
static bool NextDaily = false;         // ... it is the day's
static int DailyStep = 0;              // the daily run's taps due: 1 PLAY GAME, 2 LEVEL 1
static int UnsentCursor = 0;           // the next kept run to send again
static bool SeedAsked = false;         // a seed was asked for in this process
static uint32_t SeedAskedMs = 0;       // ... when, by the host's clock
static bool SeedFailureTold = false;   // a seed that did not come was told (once till one does)
static bool OwnSeed = false;           // --seed: the player's seed is played, and no server's
static bool RunUnplaced = false;       // a run of this game was refused or went unanswered

bool TakingPart() {
    return !Options.scoresServer.empty() && Options.playFile.empty() && NetAvailable();
}

static const char* Server() { return Options.scoresServer.c_str(); }

// --- Telling the player ---

// 3402 as "3,402".
static std::string Grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? 0 - uint64_t(n) : uint64_t(n));
    std::string grouped = n < 0 ? "-" : "";  // appends: GCC 12 -O3 sees false overlaps in inserts
    for (size_t at = 0; at < digits.size(); at++) {
        if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

// 12 as "12th", 3 as "3rd", 11 as "11th".
static std::string Ordinal(int64_t n) {
    const char* suffix = "th";
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return Grouped(n) + suffix;
}

// A line on stderr ("murko: " and a lower-case start) and the same for the player to see for a
// while (upper-case start), with the table it concerns.
static void Tell(const std::string& table, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
static void Tell(const std::string& table, const char* format, ...) {
    char text[NetTextMax + 160];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "murko: %s\n", text);
    text[0] = char(toupper(text[0]));
    HostNote(text, table.c_str());
}

// The table a run's answer names: the world table, or a day's.
static std::string TableName(const NetAnswer& a) {
    return a.day[0] ? std::string("daily run ") + a.day : "world table";
}

static std::string TableLink(const NetAnswer& a) {
    return a.day[0] ? std::string("/?daily=") + a.day : "/";
}

// The server has answered for good: the run is placed, was placed before, or is refused.
static bool AnsweredForGood(const NetAnswer& a) {
    return a.status >= 200 && a.status < 500 && a.status != 408 && a.status != 429;
}

// A run's answer that places nothing; kept says whether the run waits for the next start.
static void TellRun(const NetAnswer& a, bool kept) {
    std::string name = TableName(a), link = TableLink(a);
    if (a.nameTaken)
        Tell(link, "%s: %s", name.c_str(), a.error);
    else if (a.status == 409)
        Tell(link, "%s: the run was sent before", name.c_str());
    else if (AnsweredForGood(a))
        Tell(link, "%s: the run was not taken: %s", name.c_str(), a.error);
    else
        Tell(link, "%s: no answer from %s (%s)%s", name.c_str(), Server(),
             a.error[0] ? a.error : "it is busy",
             kept ? "; the run is kept and sent at the next start" : "");
}

// The note of a placed run says its place as an ordinal: "World table: 12th of 3,402".
static void TellPlaced(const NetAnswer& a) {
    std::string name = TableName(a);
    fprintf(stderr, "murko: %s: rank %s of %s\n", name.c_str(), Grouped(a.rank).c_str(),
            Grouped(a.total).c_str());
    name[0] = char(toupper(name[0]));
    std::string note = name + ": " + Ordinal(a.rank) + " of " + Grouped(a.total);
    HostNote(note.c_str(), TableLink(a).c_str());
}

// --- What the server says ---

// The character at s, UTF-8, into *code; the bytes it takes, 0 when it is no whole, shortest form.
static int DecodeUtf8(const unsigned char* s, uint32_t* code) {
    static const uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};  // a length's smallest code
    int length = s[0] < 0x80 ? 1 : s[0] < 0xC2 ? 0 : s[0] < 0xE0 ? 2 : s[0] < 0xF0 ? 3 : 4;
    if (!length || s[0] > 0xF4) return 0;
    *code = length == 1 ? s[0] : s[0] & (0x7F >> length);
    for (int i = 1; i < length; i++) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        *code = *code << 6 | (s[i] & 0x3F);
    }
    bool surrogate = *code >= 0xD800 && *code <= 0xDFFF;
    return *code >= Least[length] && *code <= 0x10FFFF && !surrogate ? length : 0;
}

// Characters that steer a terminal, a title or the text's direction rather than show.
static bool Steers(uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The server's words in place, as the player may see them: printable UTF-8, a '?' for each
// character that steers and each broken byte. They fit their field (NetTextMax), so stay short.
static void MakePrintable(char* words) {
    std::string shown;
    for (size_t at = 0; words[at];) {
        uint32_t code = 0;
        int length = DecodeUtf8(reinterpret_cast<const unsigned char*>(words + at), &code);
        if (length && !Steers(code))
            shown.append(words + at, size_t(length));
        else
            shown += '?';
        at += length ? size_t(length) : 1;
    }
    memcpy(words, shown.c_str(), shown.size() + 1);  // never longer: '?' stands for 1 byte or more
}

// The answer as the game takes it: the server's words printable, a ticket only in its own form.
static void Believe(NetAnswer* a) {
    MakePrintable(a->error);
    MakePrintable(a->day);
    if (!a->ticket[0] || TicketWellFormed(a->ticket)) return;
    a->ticket[0] = 0;
    if (!a->error[0]) snprintf(a->error, sizeof a->error, "the ticket it gave is malformed");
}

// True once ask's answer has come (waiting at most ms for it), taken as the game believes it.
static bool Answered(int ask, uint32_t ms, NetAnswer* a) {
    if (!(ms ? NetAwait(ask, ms, a) : NetTake(ask, a))) return false;
    Believe(a);
    return true;
}

// --- Asks ---

static WorldAsk* Start(NetAsk kind, const char* ticket, const char* body, size_t size, int slot) {
    for (WorldAsk& ask : Asks) {
        if (ask.number >= 0) continue;
        const std::string proof = kind == NetAskRun ? SignRun(body, size) : "";
        ask.number = NetStart(kind, Server(), ticket, proof.c_str(), body, size);
        if (ask.number < 0) return nullptr;
        ask.kind = kind;
        ask.slot = slot;
        ask.ticket = ticket;
        return &ask;
    }
    return nullptr;
}

static bool Sending(int slot) {
    for (const WorldAsk& ask : Asks)
        if (ask.number >= 0 && ask.kind == NetAskRun && ask.slot == slot) return true;
    return false;
}

static bool Asking(NetAsk kind) {
    for (const WorldAsk& ask : Asks)
        if (ask.number >= 0 && ask.kind == kind) return true;
    return false;
}

static bool SeedCame(const NetAnswer& a) { return a.status / 100 == 2 && a.ticket[0]; }

// A seed, or the day's (asked for by the player, who is told what came of it).
static void TakeSeed(const NetAnswer& a, bool daily) {
    const char* why = a.error[0] ? a.error : "no answer in time";
    if (!SeedCame(a)) {
        if (daily) return Tell("", "daily run: no seed from %s (%s)", Server(), why);
        if (!SeedFailureTold)
            fprintf(stderr, "murko: world table: no seed from %s (%s); the session is not ranked\n",
                    Server(), why);
        SeedFailureTold = true;
        return;
    }
    SeedFailureTold = false;
    if (SeedReady && NextDaily && !daily) return;  // the day's seed the player asked for stays
    SeedReady = true;
    NextSeed = a.seed;
    snprintf(NextTicket, sizeof NextTicket, "%s", a.ticket);
    NextDaily = daily;
    if (daily)
        Tell(TableLink(a), "daily run %s: %s", a.day,
             G.ScreenState == ScreenMainMenu ? "playing from level 1"
                                             : "it starts at the main menu");
}

// The next kept run goes again, one at a time.
static void SendNextUnsentRun() {
    std::string server, ticket, text;
    for (; UnsentCursor < UnsentRunSlots; UnsentCursor++) {
        if (Sending(UnsentCursor) || !ReadUnsentRun(UnsentCursor, &server, &ticket, &text))
            continue;
        if (server != Options.scoresServer) continue;  // it waits for its own server
        Start(NetAskRun, ticket.c_str(), text.data(), text.size(), UnsentCursor++);
        return;
    }
}

bool SendKeptRunAs(int slot, const char* name, std::string* why) {
    std::string server, ticket, text;
    if (!ReadUnsentRun(slot, &server, &ticket, &text))
        return *why = "The run is kept no more.", false;
    const std::string renamed = RenamedRun(text, name, why);
    if (renamed.empty()) return *why = "That name cannot be typed.", false;
    const int kept = SaveUnsentRun(server.c_str(), ticket.c_str(), renamed.data(), renamed.size());
    if (kept < 0) return *why = "The run cannot be kept.", false;
    if (kept != slot) ForgetUnsentRun(slot, ticket.c_str());
    if (Start(NetAskRun, ticket.c_str(), renamed.data(), renamed.size(), kept)) return true;
    return *why = "No sending now: try later.", false;
}

static void TakeAnswer(WorldAsk& ask, const NetAnswer& a) {
    ask.number = -1;
    if (ask.kind != NetAskRun) return TakeSeed(a, ask.kind == NetAskDaily);
    RunUnplaced = RunUnplaced || (a.status != 201 && a.status != 409) || a.nameTaken;
    if (a.status == 201)
        TellPlaced(a);
    else
        TellRun(a, ask.slot >= 0);
    if (a.nameTaken && ask.slot >= 0) {
        fprintf(stderr, "murko: the run is kept: murko --send '%s' --as NAME sends it again\n",
                (G.ScoreFolder + UnsentRunName(ask.slot)).c_str());
        AskForAnotherName(ask.slot, SendKeptRunAs);
    }
    if (!AnsweredForGood(a)) return;  // the server is away: the kept runs wait for a start
    if (ask.slot >= 0 && !a.nameTaken) ForgetUnsentRun(ask.slot, ask.ticket.c_str());
    SendNextUnsentRun();
}

static void TakeAnswers() {
    NetAnswer a;
    for (WorldAsk& ask : Asks)
        if (ask.number >= 0 && Answered(ask.number, 0, &a)) TakeAnswer(ask, a);
}

// --- The session ---

// A session without a ticket, or whose ticket is spent, asks for a seed for the next one; a
// headless run waits for it, so that where its next session begins does not hang on the network.
static void AskSeedWhenNeeded() {
    bool ranked = SessionTicket()[0] && !SessionSpent();
    if (ranked || OwnSeed || SeedReady || Asking(NetAskSeed) || Asking(NetAskDaily)) return;
    if (SeedAsked && HostTicks() - SeedAskedMs < SeedRetryMs) return;
    SeedAsked = true;
    SeedAskedMs = HostTicks();
    WorldAsk* ask = Start(NetAskSeed, "", nullptr, 0, -1);
    NetAnswer a;
    if (ask && Options.headless && Answered(ask->number, StartWaitMs, &a)) TakeAnswer(*ask, a);
}

// The run whose name was just entered goes to the server, once: kept first, then sent.
static void SendSession() {
    size_t size = 0;
    const char* text = SessionText(&size);
    if (!SessionTicket()[0])
        return Tell("/", "world table: this run is not ranked (its seed was not the server's)");
    if (SessionSpent())
        return Tell("/", "world table: this run is not ranked (its seed went with a run before)");
    if (!text) return Tell("/", "world table: the run is too long to send");
    SpendSession();
    int slot = SaveUnsentRun(SessionServer(), SessionTicket(), text, size);
    WorldAsk* ask = Start(NetAskRun, SessionTicket(), text, size, slot);
    if (!ask && slot >= 0) Tell("/", "world table: the run is kept and sent at the next start");
}

// A new session may begin at the main menu, between two frames, with no input waiting.
static bool RestartDue() {
    if (!SeedReady || G.ScreenState != ScreenMainMenu || !Options.recordFile.empty()) return false;
    if (!G.TapConsumed || G.ALatch || G.TypedKey || GamePaused()) return false;
    return NextDaily || !SessionTicket()[0] || SessionSpent();
}

static void BeginNewSession() {
    SeedReady = false;
    RestartSession(NextSeed);
    RecordSession(NextSeed, NextTicket, Server());
    DailyStep = NextDaily ? 1 : 0;
}

// A tap at the middle of an item, as the pump after this frame delivers it.
static void TapItem(const ScreenItem& item) {
    DeliverInputEvent(HostEvent{HostEventPenDown, 0, (item.hotLeft + item.hotRight) / 2,
                                (item.hotTop + item.hotBottom) / 2});
}

// The daily run is played from level 1: PLAY GAME and LEVEL 1 are tapped for the player.
static void DriveDailyRun() {
    if (DailyStep == 1 && G.ScreenState == ScreenMainMenu) {
        TapItem(PlayGameItem());
        DailyStep = 2;
    } else if (DailyStep == 2 && G.ScreenState == ScreenLevelSelect) {
        TapItem(FirstLevelItem());
        DailyStep = 0;
    }
}

// --- The calls of the shell ---

bool AskTableSeed(bool daily, uint32_t* seed, std::string* ticket) {
    if (!TakingPart() || RunPending()) return false;  // a put-away run brings its own session
    WorldAsk* ask = Start(daily ? NetAskDaily : NetAskSeed, "", nullptr, 0, -1);
    NetAnswer a;
    if (!ask || !Answered(ask->number, StartWaitMs, &a)) return false;
    ask->number = -1;
    SeedAsked = true;
    if (!SeedCame(a)) return TakeSeed(a, daily), false;
    *seed = a.seed;
    *ticket = a.ticket;
    DailyStep = daily ? 1 : 0;
    return true;
}

void StartWorldTable() {
    if (!Options.scoresServer.empty() && Options.playFile.empty() && !NetAvailable())
        fprintf(stderr, "murko: this build cannot reach a world table (it has no libcurl)\n");
    if (TakingPart()) SendNextUnsentRun();
}

void RecordTableSession(uint32_t seed, const std::string& ticket, bool own) {
    if (!TakingPart() || RunPending()) return;  // a put-away run brings its own session
    OwnSeed = own;
    RecordSession(seed, ticket.c_str(), Server());
}

void WorldTableAfterFrame(int8_t screenBefore) {
    if (!TakingPart()) return;
    TakeAnswers();
    if (screenBefore == ScreenNewHighScore && G.ScreenState == ScreenHighScores) SendSession();
    DriveDailyRun();
    AskSeedWhenNeeded();
    if (RestartDue()) BeginNewSession();
    OpenNamePromptWhenCalm();
}

bool FinishWorldTable() {
    if (!TakingPart() || !Options.headless) return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(FinishWaitMs);
    for (bool waiting = true; waiting;) {
        waiting = false;
        for (WorldAsk& ask : Asks) {
            if (ask.number < 0 || ask.kind != NetAskRun) continue;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            NetAnswer a;
            if (left.count() > 0 && Answered(ask.number, uint32_t(left.count()), &a))
                TakeAnswer(ask, a), waiting = true;
        }
    }
    for (WorldAsk& ask : Asks)
        if (ask.number >= 0 && ask.kind == NetAskRun) {
            fprintf(stderr, "murko: world table: no answer from %s in time; the run is kept\n",
                    Server());
            RunUnplaced = true;
        }
    return !RunUnplaced;
}

void AskDailyRun() {
    if (!TakingPart() || Asking(NetAskDaily)) return;
    Start(NetAskDaily, "", nullptr, 0, -1);
}

// The bytes of the file at path (RecordingSentMax + 1 at most: one more is too many).
static std::string FileBytes(const char* path) {
    std::string text;
    FILE* file = OpenForReading(path);
    if (file) {
        text.resize(RecordingSentMax + 1);
        text.resize(fread(text.data(), 1, text.size(), file));
        fclose(file);
    }
    return text;
}

// --send FILE's recording and ticket (--ticket's, else its own; a kept run's file brings its
// ticket in its head), with --as's name typed anew; 0 when they can be sent, else the exit code.
static int RecordingToSend(const char* path, std::string* text, std::string* ticket) {
    char message[ScriptMessageSize];
    std::string server, why;
    *text = FileBytes(path);
    const bool kept = UnsentRunText(text, &server, ticket);
    if (!kept && !LoadScriptFile(path, true, &LoadedScript, message, sizeof message)) {
        fprintf(stderr, "murko: %s\n", message);
        return 2;
    }
    if (!kept) *ticket = LoadedScript.ticket;
    if (!Options.ticket.empty()) *ticket = Options.ticket;
    if (!Options.sendAs.empty()) *text = RenamedRun(*text, Options.sendAs, &why);
    if (!why.empty()) {
        fprintf(stderr, "murko: %s: --as cannot name the run: %s\n", path, why.c_str());
        return 2;
    }
    if (ticket->empty() || text->size() > RecordingSentMax) {
        fprintf(stderr, "murko: %s: %s\n", path,
                ticket->empty() ? "it has no ticket line (name its ticket with --ticket)"
                                : "it is larger than the world table takes (1 MiB)");
        return 2;
    }
    return 0;
}

// --send FILE: the recording's bytes, as they are (or with --as's name), signed, with its ticket.
int SendRecordingFile() {
    if (!NetAvailable()) {
        fprintf(stderr, "murko: this build cannot reach a world table (it has no libcurl)\n");
        return 1;
    }
    std::string text, ticket;
    const int problem = RecordingToSend(Options.sendFile.c_str(), &text, &ticket);
    if (problem) return problem;
    NetAnswer a;
    const std::string proof = SignRun(text.data(), text.size());
    int ask =
        NetStart(NetAskRun, Server(), ticket.c_str(), proof.c_str(), text.data(), text.size());
    if (ask < 0 || !Answered(ask, FinishWaitMs, &a)) a = NetAnswer{};
    if (a.status == 201)
        TellPlaced(a);
    else
        TellRun(a, false);
    return a.status == 201 || (a.status == 409 && !a.nameTaken) ? 0 : 1;
}
