// The player's own best runs: the session's recording of the first run on a chosen seed, saved
// beside the score file with its score when no better run is kept there.
#include "app/race/own_best.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/keeping/session.h"
#include "app/keeping/suspend.h"
#include "app/settings/options.h"
#include "app/start_seed.h"
#include "app/table/world_table.h"
#include "core/files.h"
#include "core/globals.h"

constexpr char ScoreLine[] = "# best score ";  // the kept run's last line: its score

static bool Keeping = false;  // this session's first run is kept if it is the best
static uint32_t Seed = 0;     // ... the seed it plays

std::string OwnBestPath(uint32_t seed) {
    return G.ScoreFolder + "Mbest-" + std::to_string(seed) + ".rec";
}

// The session's seed is the player's choice: any given offline, or for the world table a
// ticket's, the day's or the player's own (an unranked session), never a fresh one of the server.
static bool SeedChosen() {
    const SeedSource source = TheStartSeed().source;
    return source != SeedFromTable && source != SeedFromClock && source != SeedFromRecording;
}

void StartKeepingBest() {
    Keeping = SeedChosen() && !Options.headless && Options.playFile.empty() && !RunPending();
    Seed = TheStartSeed().seed;
    if (Keeping && !SessionRecorded()) RecordSession(Seed, "", "");
}

// The score of the run kept for the seed, on its last line; -1 when none is kept.
static long KeptScore() {
    FILE* file = OpenForReading(OwnBestPath(Seed).c_str());
    if (!file) return -1;
    char tail[64] = "";
    if (fseek(file, -long(sizeof tail - 1), SEEK_END) != 0) rewind(file);
    tail[fread(tail, 1, sizeof tail - 1, file)] = 0;
    fclose(file);
    const char* line = strstr(tail, ScoreLine);
    return line ? strtol(line + strlen(ScoreLine), nullptr, 10) : -1;
}

// A run's screens: the maze and the level-complete screen between two levels.
static bool InRun(int8_t screen) { return screen == ScreenGame || screen == ScreenLevelComplete; }

void KeepBestAfterFrame(int8_t screenBefore) {
    if (!Keeping || !InRun(screenBefore) || InRun(G.ScreenState)) return;
    Keeping = false;  // the first run alone plays the seed's maze
    size_t size = 0;
    const char* text = SessionText(&size);
    if (!text || KeptScore() >= G.Score) return;
    std::string file(text, size);
    file += ScoreLine + std::to_string(G.Score) + "\n";
    const std::string path = OwnBestPath(Seed);
    if (const char* step = SaveFileSafely(path, file.data(), file.size()))
        fprintf(stderr, "murko: cannot %s your best run %s (%s)\n", step, path.c_str(),
                strerror(errno));
}
