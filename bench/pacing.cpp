// Pacing: the game's own loop against simulated displays of 60 to 144 Hz, a minute each, woken by
// the desktop's timer or by a browser's animation frames, in smooth and in classic motion. Prints
// game frames a second, how far each refresh shows the game from where it is at that moment (in
// game pixels of the dog's 2-pixel step) and the share of refreshes that show a new position, over
// the refreshes while the main menu's dog runs across the screen. No window: the shell runs the
// menu on a simulated clock, its pictures recorded.
// Usage: pacing BUILD_DIR (the folder holding Graph/ and Sound/).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame_timer.h"
#include "app/shell.h"
#include "core/globals.h"
#include "game/drawn.h"
#include "platform/host.h"
#include "platform/panel.h"

constexpr double SimulatedMs = 60000;  // each run's minute of play that is measured
constexpr double SettleMs = 1000;      // before it: the start
constexpr double StepPixels = 2;       // the dog's step a frame
constexpr int Rates[] = {60, 75, 90, 120, 144};
constexpr double DesktopPhaseMs = 0.37;  // where the desktop's display refreshes against its clock

// One picture the loop presented: when, and the game's place in it (frames since the first).
struct Shown {
    double at;
    double place;
};

static double Now = 0;               // the simulated clock, ms
static double RefreshMs = 0;         // the display's period
static std::vector<Shown> Pictures;  // every present, in order
static std::vector<bool> DogShown;   // by frame: the menu's dog was drawn

static bool Open(const HostConfig& config) {
    PanelCreate(config.display);
    return true;
}
static void Close() {}
static uint32_t Ticks() { return uint32_t(int64_t(std::floor(Now))); }
static void Idle(uint32_t ms) { Now += ms; }
static bool Poll(HostEvent*) { return false; }
static uint8_t* Begin() { return PanelAddress(); }
static void End() {
    Pictures.push_back({Now, double(G.FrameCount) - 1});
    DogShown.push_back(Drawn.dog.picture >= 0);
}
static void Between(const BetweenScene&, double fraction) {
    Pictures.push_back({Now, double(G.FrameCount) - 1 + fraction});
}
static HostDisplayTiming Timing() { return {RefreshMs, false}; }

static const HostBackend Simulated = {Open,    Close,   Ticks,   Idle,    Poll,    PanelProperties,
                                      Begin,   End,     Ticks,   nullptr, nullptr, nullptr,
                                      nullptr, nullptr, Between, Timing};

// What the display showed: for each refresh while the dog runs on the screen, the last picture
// presented before it (a browser's, in the animation frame of the refresh before), against where
// the game was at that moment (its frames on the 31 ms clock from the earliest moment a picture
// implies): how far off on average and at worst, and at worst once the display's own constant delay
// (the median offset) is taken out.
static void Judge(double from, uint32_t framesFrom, bool browser, const char* motion, int hz) {
    double start = Now, last = -1;
    for (const Shown& p : Pictures)
        if (p.place >= framesFrom)
            start = std::min(start, p.at - (p.place - framesFrom) * FrameStepMs);
    std::vector<double> offsets;  // game less picture, pixels, for each refresh judged
    size_t next = 0, changed = 0;
    const double phase = browser ? 0 : DesktopPhaseMs, made = browser ? RefreshMs / 2 : 0;
    for (double r = std::ceil(from / RefreshMs) * RefreshMs + phase; r < Now; r += RefreshMs) {
        while (next < Pictures.size() && Pictures[next].at < r - made) next++;
        const double place = next ? Pictures[next - 1].place : 0,
                     game = (r - start) / double(FrameStepMs);
        const size_t frame = framesFrom + size_t(game);
        if (frame >= 1 && frame + 1 < DogShown.size() && DogShown[frame - 1] &&
            DogShown[frame + 1]) {
            offsets.push_back((framesFrom + game - place) * StepPixels);
            changed += place != last;
        }
        last = place;
    }
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    const double delay = sorted[sorted.size() / 2];
    double sum = 0, worst = 0, uneven = 0;
    for (double off : offsets) {
        sum += std::fabs(off);
        worst = std::max(worst, std::fabs(off));
        uneven = std::max(uneven, std::fabs(off - delay));
    }
    const double n = double(offsets.size());
    printf(
        "%-7s %-7s %3d Hz %6.2f frames/s, off by %.2f px on average, %.2f at worst, %.2f at "
        "worst past the delay; %5.1f %% of refreshes new\n",
        browser ? "browser" : "desktop", motion, hz,
        double(G.FrameCount - framesFrom) * 1000 / (Now - from), sum / n, worst, uneven,
        100.0 * double(changed) / n);
}

// One run: the menu and its chase, a minute on the desktop's loop or on animation frames at the
// display's rate.
static void Run(const char* data, bool browser, bool smooth, int hz) {
    RefreshMs = 1000.0 / hz;
    const char* argv[] = {
        "murko", "--audio", "nosound", "--no-resume", "--seed",
        "5",     "--data",  data,      "--motion",    smooth ? "smooth" : "classic"};
    if (GameStart(int(std::size(argv)), const_cast<char**>(argv), &Simulated) >= 0) _exit(1);
    uint32_t framesFrom = 0;
    for (double end = SettleMs + SimulatedMs; Now < end;) {
        if (framesFrom == 0 && Now >= SettleMs) framesFrom = G.FrameCount;
        if (browser) {
            GameAnimationFrame(Now, 1);
            Now += RefreshMs;
        } else {
            GameStep();
            GameRest();
        }
    }
    Judge(SettleMs, framesFrom, browser, smooth ? "smooth" : "classic", hz);
    GameStop();
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: pacing BUILD_DIR\n");
        return 2;
    }
    std::string runtime = "/tmp/murko-pacing-" + std::to_string(getpid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    for (int browser = 0; browser < 2; browser++)
        for (int smooth = 1; smooth >= 0; smooth--)
            for (int hz : Rates) {
                fflush(stdout);
                pid_t child = fork();
                if (child == 0) {
                    Run(argv[1], browser, smooth, hz);
                    fflush(stdout);
                    _exit(0);
                }
                waitpid(child, nullptr, 0);
            }
    rmdir(runtime.c_str());
    return 0;
}
