// The ghost's track: another run's recording played here, with the player's record put aside and
// back around each slice of it: at once before the player's run starts, or a slice after each of
// the player's frames where a long pause would be felt (a browser's page).
#include "app/race/ghost_track.h"

#include <climits>
#include <cstring>

#include "app/input_events.h"
#include "app/keeping/session.h"
#include "app/screen_table.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/rules.h"
#include "core/sound.h"
#include "game/drawn.h"
#include "game/game_picture.h"

constexpr int MirroredFrames = 6;  // HeroFrame 6 and 7 are pictures 0 and 1 drawn mirrored

static GameGlobals Saved;      // the player's record while a track is made
static FrameDrawn SavedDrawn;  // ... and what the player's last frame drew

// A run's screens: the maze and the level-complete screen between two levels.
static bool InRun(int8_t screen) { return screen == ScreenGame || screen == ScreenLevelComplete; }

RunFacts FactsOfRun() { return RunFacts{G.ScreenState, G.Level, G.BonesCollected, G.Score}; }

int EventsOfFrame(const RunFacts& before, const RunFacts& after, int32_t frame, RunEvent* out) {
    int count = 0;
    if (before.screen == ScreenGame && after.bones > before.bones)  // a step takes one bone
        out[count++] =
            RunEvent{frame, RunEventBone, int8_t(after.bones), before.level, after.score};
    if (before.screen == ScreenGame && after.screen == ScreenLevelComplete)
        out[count++] = RunEvent{frame, RunEventLevelEnd, 0, before.level, after.score};
    if (InRun(before.screen) && !InRun(after.screen))
        out[count++] = RunEvent{frame, RunEventEnd, 0, before.level, after.score};
    return count;
}

// The frame just run as the ghost's step: its dog as the maze showed it, or on its map.
static GhostStep StepOfFrame(const RunFacts& before) {
    GhostStep step = {0, 0, -1, 0, 0};
    if (before.screen != ScreenGame) return step;
    step.level = before.level;
    if (Drawn.scene == DrawnMaze) {
        step.x = int16_t(Drawn.dog.x + Drawn.scrollX);
        step.y = int16_t(Drawn.dog.y + Drawn.scrollY);
        step.picture = Drawn.dog.picture;
        step.flags =
            uint8_t((Drawn.dog.mirrored ? GhostMirrored : 0) | (Drawn.cloud ? GhostCloud : 0));
        return step;
    }
    const int mirrored = G.HeroFrame >= MirroredFrames;
    step.x = int16_t(G.HeroX + DogInset);
    step.y = int16_t(G.HeroY + DogInset);
    step.picture = int8_t(G.HeroFrame - mirrored * MirroredFrames);
    step.flags = uint8_t(GhostOnMap | (mirrored ? GhostMirrored : 0));
    return step;
}

// The events of a script due in the pump after frame (the frame just shown), applied.
static int DeliverDue(const Script& recording, int next, int64_t frame) {
    for (; next < recording.eventCount && recording.events[next].frame <= frame; next++)
        HandleInputEvent(HostEventFromScript(recording.events[next]));
    return next;
}

// The game as a replay of the recording starts it: a fresh run, its start-up events, its table.
static void StartLikeReplay(const Script& recording) {
    char* carried = reinterpret_cast<char*>(&G.ALatch);  // the input block on: what a run carries
    memset(carried, 0, size_t(reinterpret_cast<char*>(&G + 1) - carried));
    G.LeftDown = G.RightDown = G.UpDown = G.DownDown = 0;
    G.QuitRequested = 0;
    G.Rules = uint8_t(recording.rules);
    G.TapConsumed = 1;
    if (recording.scoreCount)
        memcpy(G.HighScoreTable, recording.scores,
               sizeof recording.scores[0] * size_t(recording.scoreCount));
    DeliverDue(recording, 0, StartUpFrame);
    StartSession(recording.seed);
    StylusTapped();  // a start throws away the taps that came while it loaded
}

// Adds a frame's step and events to the track; false once the run is over or the track full.
static bool TakeFrame(const RunFacts& before, GhostTrack* track) {
    const RunFacts after = FactsOfRun();
    RunEvent events[3];
    int count = EventsOfFrame(before, after, track->stepCount, events);
    for (int i = 0; i < count && track->eventCount < GhostEventsMax; i++)
        track->events[track->eventCount++] = events[i];
    track->steps[track->stepCount++] = StepOfFrame(before);
    track->ended = !InRun(after.screen);
    return !track->ended && track->stepCount < GhostStepsMax;
}

// Where the making of a track stands between two slices: the ghost's own record and drawing, and
// how far through its recording it is.
struct TrackPlay {
    const Script* recording;  // the ghost's recording, which outlives the making
    int next;                 // its next event
    int64_t frame, frames;    // the frame to run next, of how many
    bool started;             // its run has reached the maze
    bool over;                // the track is whole
};

static TrackPlay Play;           // the track being made
static GameGlobals GhostRecord;  // the ghost's record between two slices
static FrameDrawn GhostDrawn;    // ... and what its last frame drew

// Runs up to count frames of the recording, as the headless runner plays it, until its first run
// ends or its input does.
static void PlayFrames(GhostTrack* track, int64_t count) {
    const Script& recording = *Play.recording;
    for (; count > 0 && !Play.over && Play.frame < Play.frames; count--, Play.frame++) {
        Play.next = DeliverDue(recording, Play.next, Play.frame - 1);
        if (G.QuitRequested) break;
        const RunFacts before = FactsOfRun();
        ForgetDrawn();
        ScreenOf(G.ScreenState)->handler();
        G.FrameCount++;
        Play.started = Play.started || before.screen == ScreenGame;
        Play.over = Play.started && !TakeFrame(before, track);
    }
    Play.over = Play.over || G.QuitRequested || Play.frame >= Play.frames;
}

// The ghost's record in place of the player's while work is done on it, the player's back after:
// the run in play, the picture, the sound and every file stay as they were.
static void AsGhost(void (*work)(GhostTrack*, int64_t), GhostTrack* track, int64_t count) {
    Saved = G;
    SavedDrawn = Drawn;
    G = GhostRecord;
    Drawn = GhostDrawn;
    const SoundOutput* sound = SoundOutputInUse();
    UseSoundOutput(nullptr);
    work(track, count);
    UseSoundOutput(sound);
    GhostRecord = G;
    GhostDrawn = Drawn;
    Drawn = SavedDrawn;
    G = Saved;
}

bool StartGhostTrack(const Script& recording, GhostTrack* track, const char** why) {
    track->seed = recording.seed;
    track->stepCount = 0;
    track->eventCount = 0;
    track->ended = false;
    *why = !recording.hasSeed             ? "it is no recording"
           : !PlaysRules(recording.rules) ? "it was played by rules this build does not play"
           : recording.resumeSize         ? "it goes on from a put-away run"
                                          : nullptr;
    if (*why) return false;
    const int64_t seen = FramesToSee(LastEventFrame(recording));
    Play = TrackPlay{&recording, 0,    0, seen > recording.endedAfter ? seen : recording.endedAfter,
                     false,      false};
    GhostRecord = G;
    GhostDrawn = Drawn;
    AsGhost([](GhostTrack*, int64_t) { StartLikeReplay(*Play.recording); }, track, 0);
    return true;
}

bool GoOnWithGhostTrack(GhostTrack* track, int frames, const char** why) {
    if (!Play.over) AsGhost(PlayFrames, track, frames);
    *why = Play.over && track->stepCount == 0 ? "its run never reached a maze" : nullptr;
    return Play.over;
}

bool MakeGhostTrack(const Script& recording, GhostTrack* track, const char** why) {
    return StartGhostTrack(recording, track, why) && GoOnWithGhostTrack(track, INT_MAX, why) &&
           !*why;
}
