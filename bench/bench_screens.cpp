// Speed of one frame of each front-end screen, with the real pictures and font, beside a
// 153,600-byte copy; run from the build folder (the pictures are looked for beside the program).
// "--frames SCREEN PAGE N" draws N frames of one screen (a ScreenState number) and exits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/main_loop.h"
#include "app/screen_table.h"
#include "app/shell.h"
#include "bench/copy_yardstick.h"
#include "bench/started_game.h"
#include "core/globals.h"
#include "platform/host.h"

// One frame of a screen (a ScreenState) with no input; page is the help page.
static void DrawScreen(int screen, int page) {
    G.TapConsumed = 1;
    G.HelpPage = int16_t(page);
    G.ScreenState = int8_t(screen);
    RunScreenHandler();
}

static void BM_ScreenFrame(benchmark::State& state) {
    StartGameOnce();
    for (auto _ : state) {
        DrawScreen(int(state.range(0)), int(state.range(1)));
        benchmark::DoNotOptimize(G.BackBuffer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
// Every page of every screen of the table but the game, whose frame needs a level (bench_level).
static void EveryScreenPage(benchmark::internal::Benchmark* b) {
    for (const ScreenRow& screen : ScreenTable)
        for (int page = 0; page < screen.pages && screen.state != ScreenGame; page++)
            b->Args({screen.state, page});
}
BENCHMARK(BM_ScreenFrame)->ArgNames({"screen", "page"})->Apply(EveryScreenPage);

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "--frames") == 0) {
        StartGameOnce();
        for (long i = strtol(argv[4], nullptr, 10); i > 0; i--)
            DrawScreen(atoi(argv[2]), atoi(argv[3]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
