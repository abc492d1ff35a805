// Speed of making a ghost's track: a level-9 run of about 20,000 frames, its dog walking the maze,
// played from its recording with the record saved and put back; run from the build folder.
#include <benchmark/benchmark.h>

#include "app/race/ghost_track.h"
#include "app/shell.h"
#include "bench/started_game.h"
#include "core/globals.h"

constexpr int32_t WalkFrames = 20000;  // the recording's input lasts this long
constexpr int32_t TurnEvery = 23;      // frames between two turns of the walk

static Script Walk;       // PLAY GAME, LEVEL 9, then a walk that turns every TurnEvery frames
static GhostTrack Track;  // the track made from it

static void Add(int32_t frame, HostEventType type, int button, int x, int y) {
    Walk.events[Walk.eventCount++] =
        ScriptEvent{frame, type, int8_t(button), int16_t(x), int16_t(y), 0};
}

// Seed 1 (the dog lives long on level 9), the level list's LEVEL 9, and a walk in a direction
// drawn every TurnEvery frames from a generator of its own.
static void MakeWalk() {
    ClearScript(&Walk);
    Walk.hasSeed = true;
    Walk.seed = 1;
    Add(5, HostEventPenDown, 0, 100, 205);
    Add(10, HostEventPenDown, 0, 100, 300);
    uint32_t state = 12345;
    int held = -1;
    for (int32_t frame = 20; frame < WalkFrames; frame += TurnEvery) {
        if (held >= 0) Add(frame, HostEventKeyUp, held, 0, 0);
        state = state * 1103515245u + 12345u;
        held = int(state >> 16) % 4;
        Add(frame, HostEventKeyDown, held, 0, 0);
    }
}

static void BM_GhostTrackLevel9(benchmark::State& state) {
    StartGameOnce();
    MakeWalk();
    const char* why = nullptr;
    for (auto _ : state) benchmark::DoNotOptimize(MakeGhostTrack(Walk, &Track, &why));
    if (why) state.SkipWithError(why);
    state.counters["frames"] = Track.stepCount;
    state.counters["level"] = Track.steps[Track.stepCount - 1].level + 1;
    state.counters["bones"] = Track.eventCount;
    state.SetItemsProcessed(state.iterations() * Track.stepCount);
}
BENCHMARK(BM_GhostTrackLevel9)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
