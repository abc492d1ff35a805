// Racing a ghost: its recording read and tracked at start-up, its dog drawn over each frame the
// player sees (never into the back buffer), the splits told on stderr and beside the picture.
#include "app/race/race.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/frame_timer.h"
#include "app/picture/ghost_picture.h"
#include "app/race/own_best.h"
#include "app/settings/options.h"
#include "app/settings/settings.h"
#include "app/start_seed.h"
#include "core/globals.h"
#include "gfx/font.h"
#include "platform/host.h"
#include "platform/network.h"

constexpr uint32_t FetchWaitMs = NetWaitMs;  // a start waits this long for the ghost's recording
constexpr int SplitRoom = 160;               // characters of a split's words
constexpr int BelowChars = ScreenWidth / 8;  // raster-font characters on a line below the picture
constexpr int BelowLineRows = HostBelowRows / 2;  // rows from one line below it to the next
constexpr uint16_t BelowInk = 0xFFFF;             // white
constexpr char OwnBest[] = "best";                // --race best: the player's own best on the seed
constexpr int TrackSlice = 1000;  // frames of the ghost's track made after each of the player's
#ifdef __EMSCRIPTEN__
constexpr bool TrackInSlices = true;  // a page must not stall: its track is made in slices
#else
constexpr bool TrackInSlices = false;  // the desktop makes it whole before the first frame
#endif

static Script Ghost;             // the ghost's recording
static GhostTrack Track;         // its track
static bool Ready = false;       // the track is made
static bool Wanted = false;      // --race named a ghost that was read
static int64_t StartFrame = -1;  // the player's first frame in the maze; -1 before it
static RunFacts Last;            // the player's run before the frame now running
static bool Over = false;        // the player's first run (the one raced) is over
static bool GoneTold = false;    // the ghost's end was told
static bool Announced = false;   // the race's first line (the ghost's score) was shown below

bool Racing() { return Ready; }

// --- The ghost's recording ---

// The recording in a file.
static bool ReadGhostFile(const char* path) {
    char message[ScriptMessageSize];
    if (LoadScriptFile(path, true, &Ghost, message, sizeof message)) return true;
    fprintf(stderr, "murko: no ghost to race: %s\n", message);
    return false;
}

// A run of the world table's server, by its id: its recording, fetched (10 s at most).
static bool FetchGhost(const char* id) {
    static char body[RecordingSentMax];
    if (Options.scoresServer.empty()) {
        fprintf(stderr, "murko: --race %s: a run of the world table needs --scores-server URL\n",
                id);
        return false;
    }
    NetAnswer answer;
    size_t size = 0;
    int ask = NetStart(NetAskRecording, Options.scoresServer.c_str(), id, "", nullptr, 0);
    bool got = ask >= 0 && NetAwaitBody(ask, FetchWaitMs, &answer, body, sizeof body, &size) &&
               answer.status == 200;
    if (!got) {
        fprintf(stderr, "murko: no ghost to race: run %s did not come from %s (%s)\n", id,
                Options.scoresServer.c_str(), answer.error[0] ? answer.error : "no such run");
        return false;
    }
    char message[ScriptMessageSize];
    const bool read = ReadScriptText(body, size, id, true, &Ghost, message, sizeof message);
    if (!read) fprintf(stderr, "murko: no ghost to race: run %s: %s\n", id, message);
    return read;
}

// A file that is there is read; else letters and digits alone name a run of the server.
static bool IsRunId(const std::string& text) {
    if (access(text.c_str(), F_OK) == 0) return false;
    for (char c : text)
        if (!isalnum(uint8_t(c))) return false;
    return !text.empty();
}

void PrepareRace() {
    const std::string& from = Options.raceFrom;
    if (from.empty() || from == OwnBest) return;
    Wanted = IsRunId(from) ? FetchGhost(from.c_str()) : ReadGhostFile(from.c_str());
}

const uint32_t* RaceSeed() { return Wanted ? &Ghost.seed : nullptr; }

void FitRaceToSeed(uint32_t seed) {
    if (!Wanted || seed == Ghost.seed) return;
    fprintf(stderr, "murko: no ghost to race: it played seed %u, this run plays %u\n", Ghost.seed,
            seed);
    Wanted = false;
}

// --race best: the player's own best run on this run's seed.
static bool ReadOwnBest() {
    if (Options.raceFrom != OwnBest) return false;
    const StartSeed& start = TheStartSeed();
    if (start.source == SeedFromTable || start.source == SeedFromClock) {
        fprintf(stderr, "murko: no best of yours to race: this run's seed is new (--seed N)\n");
        return false;
    }
    const std::string path = OwnBestPath(start.seed);
    if (access(path.c_str(), F_OK) == 0) return ReadGhostFile(path.c_str());
    fprintf(stderr, "murko: no best of yours to race on seed %u yet\n", start.seed);
    return false;
}

// A ghost that could not be raced after all: told, and the run goes on without it.
static void DropGhost(const char* why) {
    fprintf(stderr, "murko: no ghost to race: %s\n", why);
    Wanted = false;
}

void MakeRaceTrack() {
    Wanted = Wanted || ReadOwnBest();
    if (!Wanted) return;
    const char* why = nullptr;
    Last = FactsOfRun();
    if (!StartGhostTrack(Ghost, &Track, &why)) return DropGhost(why);
    if (TrackInSlices) return;
    Ready = GoOnWithGhostTrack(&Track, INT_MAX, &why);
    if (why) DropGhost(why);
}

// --- Splits ---

// The ghost's event that matches the player's, or null.
static const RunEvent* GhostEventLike(const RunEvent& mine, const GhostTrack& ghost) {
    for (int i = 0; i < ghost.eventCount; i++) {
        const RunEvent& e = ghost.events[i];
        if (e.kind == mine.kind && e.level == mine.level && e.number == mine.number) return &e;
    }
    return nullptr;
}

// "2.4 s ahead", "1.0 s behind", "level with the ghost", or how the ghost never got there.
static void Gap(const RunEvent& mine, const GhostTrack& ghost, char* text, int room) {
    const RunEvent* theirs = GhostEventLike(mine, ghost);
    if (!theirs) {
        snprintf(text, size_t(room),
                 ghost.ended ? "the ghost's run ended before it"
                             : "the ghost's recording stops before it");
        return;
    }
    const int32_t frames = theirs->frame - mine.frame;
    const double seconds = double(frames < 0 ? -frames : frames) * FrameStepMs / 1000;
    if (frames == 0)
        snprintf(text, size_t(room), "level with the ghost");
    else
        snprintf(text, size_t(room), "%.1f s %s", seconds, frames > 0 ? "ahead" : "behind");
}

// The ghost's score at its end, the last event's.
static int32_t GhostScore(const GhostTrack& ghost) {
    return ghost.eventCount ? ghost.events[ghost.eventCount - 1].score : 0;
}

void SplitText(const RunEvent& mine, const GhostTrack& ghost, char* text, int room) {
    char gap[SplitRoom];
    Gap(mine, ghost, gap, sizeof gap);
    if (mine.kind == RunEventBone)
        snprintf(text, size_t(room), "level %d, bone %d: %s", mine.level + 1, mine.number, gap);
    else if (mine.kind == RunEventLevelEnd)
        snprintf(text, size_t(room), "level %d done: %s", mine.level + 1, gap);
    else
        snprintf(text, size_t(room), "end: %s; score %d against the ghost's %d", gap,
                 int(mine.score), int(GhostScore(ghost)));
}

// The words in the rows below the picture, in the raster font on black: two lines at most, the
// first broken at a space. Drawn in the back buffer's place, which is put back. False where the
// host keeps no rows below it.
static bool ShowBelow(const char* text) {
    static uint16_t saved[ScreenWidth * HostBelowRows], rows[ScreenWidth * HostBelowRows];
    memcpy(saved, G.BackBuffer, sizeof saved);
    std::fill_n(G.BackBuffer, ScreenWidth * HostBelowRows, uint16_t(0));
    const int length = int(strlen(text));
    int cut = std::min(length, BelowChars);
    for (int i = cut; length > BelowChars && i > 0; i--)
        if (text[i] == ' ') {
            cut = i;
            break;
        }
    char line[BelowChars + 1];
    snprintf(line, sizeof line, "%.*s", cut, text);
    DrawFontText(line, 1, 1, 1, BelowInk);
    snprintf(line, sizeof line, "%s", text + cut + (text[cut] == ' '));
    DrawFontText(line, 1, 1 + BelowLineRows, 1, BelowInk);
    memcpy(rows, G.BackBuffer, sizeof rows);
    memcpy(G.BackBuffer, saved, sizeof saved);
    return HostShowBelow(rows);
}

// A line for the player: below the picture (the desktop), else beside it (the page's strip).
static void ShowLine(const char* text) {
    if (ShowBelow(text)) return;
    char note[SplitRoom + 8];
    snprintf(note, sizeof note, "Race: %s", text);
    HostNote(note, "");
}

// A split on stderr, and for the player.
static void Tell(const char* text) {
    if (!Settings.splitsShown) return;
    fprintf(stderr, "murko: race: %s\n", text);
    ShowLine(text);
}

// The ghost's run is over (or its recording stops) at the player's frame: it is gone.
static void TellGhostGone() {
    if (GoneTold) return;
    GoneTold = true;
    char text[SplitRoom];
    const RunEvent* last = Track.eventCount ? &Track.events[Track.eventCount - 1] : nullptr;
    snprintf(text, sizeof text, "the ghost is gone: %s on level %d with %d points",
             Track.ended ? "its run ended" : "its recording stops", last ? last->level + 1 : 1,
             int(GhostScore(Track)));
    Tell(text);
}

// --- Following the player's run ---

// The ghost's step for the player's frame (from the run's first), when it shows on that level.
static void TakeStep(int64_t frame) {
    if (frame >= Track.stepCount) return TellGhostGone();
    const GhostStep& step = Track.steps[frame];
    if (Last.screen != ScreenGame || step.level != Last.level) return;
    const GhostStep& next = frame + 1 < Track.stepCount ? Track.steps[frame + 1] : step;
    ShowGhostStep(step, next.level == step.level ? next : step);
}

void FollowRace() {
    if (!Wanted || Over) return;
    const RunFacts now = FactsOfRun();
    const int64_t frame = int64_t(G.FrameCount) - 1;
    if (StartFrame < 0 && Last.screen == ScreenGame) StartFrame = frame;
    const char* why = nullptr;
    if (!Ready) Ready = GoOnWithGhostTrack(&Track, TrackSlice, &why);
    if (why) return DropGhost(why);
    if (Ready && !Announced && Settings.splitsShown) {
        char text[SplitRoom];
        snprintf(text, sizeof text, "racing a ghost that scored %d", int(GhostScore(Track)));
        ShowLine(text);
        Announced = true;
    }
    if (Ready && StartFrame >= 0) {
        RunEvent events[3];
        int count = EventsOfFrame(Last, now, int32_t(frame - StartFrame), events);
        for (int i = 0; i < count; i++) {
            char text[SplitRoom];
            SplitText(events[i], Track, text, sizeof text);
            Tell(text);
            Over = Over || events[i].kind == RunEventEnd;
        }
        if (!Over) TakeStep(frame - StartFrame);
    }
    Last = now;
}
