// The ghost's track: where another run's dog stood and what it looked like in every frame of its
// run, and the frames of its bones and levels, made from its recording by the game itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/keeping/script.h"
#include "app/picture/ghost_picture.h"

constexpr int GhostStepsMax = 1 << 18;  // frames a track holds: 2 h 15 min of play
constexpr int GhostEventsMax = 4096;    // bones, levels' ends and the end a track holds
// What a frame of a run did that a race compares.
enum RunEventKind : int8_t {
    RunEventBone,      // a bone taken (number: bones taken on the level so far)
    RunEventLevelEnd,  // the level's last bone: the level-complete screen comes
    RunEventEnd,       // the run is over: a score screen or the main menu
};

// One event of a run, in frames from the run's first frame in the maze.
struct RunEvent {
    int32_t frame;      // the frame it happened in, from the run's first (0)
    RunEventKind kind;  // bone, level's end or the run's end
    int8_t number;      // a bone's number on its level, 1 ..
    int16_t level;      // the level it happened on, 0-based
    int32_t score;      // the run's score after it
};

// What a run looks like before and after a frame, for its events.
struct RunFacts {
    int8_t screen;  // ScreenState
    int16_t level;  // Level
    int16_t bones;  // BonesCollected
    int32_t score;  // Score
};

// A ghost's whole run. No field has a default (2 MB, zeroed BSS): MakeGhostTrack fills one.
struct GhostTrack {
    uint32_t seed;                    // the seed its recording played
    int32_t stepCount;                // frames of its run in steps
    GhostStep steps[GhostStepsMax];   // frame by frame from its first frame in the maze
    int eventCount;                   // events in events
    RunEvent events[GhostEventsMax];  // in frame order
    bool ended;                       // its run ended (else the recording stopped first)
};

RunFacts FactsOfRun();  // the record's facts now
// The events of a frame that took the run from before to after (frame: from the run's first
// frame), at most three, into out; how many.
int EventsOfFrame(const RunFacts& before, const RunFacts& after, int32_t frame, RunEvent* out);

// The track of the first run a recording plays (from the main menu, or the level list, to its
// score screen), made by playing it here with the record put aside first and back after: the run
// in play, the picture, the sound and every file stay as they were. False (why says why) when the
// recording cannot make one here.
bool MakeGhostTrack(const Script& recording, GhostTrack* track, const char** why);

// The same in slices: started (false, why: it cannot be made), then up to frames more of the
// recording played at each call until the track is whole (true; why set when it holds nothing).
// The recording must outlive the making.
bool StartGhostTrack(const Script& recording, GhostTrack* track, const char** why);
bool GoOnWithGhostTrack(GhostTrack* track, int frames, const char** why);
