// Input latency: from a key's arrival to the present of the first frame that has taken it, for
// presses and releases at random moments, in a window on SDL's invisible (dummy) display with the
// events pushed from another thread. Prints the median and the worst in milliseconds.
// Usage: input_latency BUILD_DIR [EVENTS] (the folder holding Graph/ and Sound/; 200 events).
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "core/globals.h"
#include "platform/host.h"

using Clock = std::chrono::steady_clock;

static std::atomic<int> Pushed{0};          // events pushed so far; odd while the key is down
static std::atomic<int64_t> PushedAtNs{0};  // when the last one was pushed
static int Seen = 0;                        // events a present has shown taken so far
static std::vector<double> LatencyMs;       // one for each event shown
static HostBackend Window;                  // the SDL backend, its present watched
static void (*WindowEndDraw)() = nullptr;   // the SDL backend's own present

static int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// A present: the frame it ends has taken every event whose effect the latch now shows.
static void WatchedEndDraw() {
    WindowEndDraw();
    const int pushed = Pushed.load();
    if (pushed > Seen && G.RightDown == pushed % 2) {
        LatencyMs.push_back(double(NowNs() - PushedAtNs.load()) / 1e6);
        Seen = pushed;
    }
}

// The right arrow pressed and let go in turn, each a random 40 to 160 ms after the last was
// taken, so that events fall at every moment between two frames.
static void PushEvents(int count) {
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pause(40, 160);
    for (int i = 0; i < count; i++) {
        while (Seen < i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        SDL_Event e = {};
        e.type = i % 2 == 0 ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = SDL_SCANCODE_RIGHT;
        PushedAtNs = NowNs();
        SDL_PushEvent(&e);
        Pushed = i + 1;
    }
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: input_latency BUILD_DIR [EVENTS]\n");
        return 2;
    }
    const int events = argc > 2 ? atoi(argv[2]) : 200;
    std::string runtime = "/tmp/murko-latency-" + std::to_string(getpid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window = *SdlBackend();
    WindowEndDraw = Window.endDraw;
    Window.endDraw = WatchedEndDraw;
    const char* args[] = {"murko",  "--windowed", "--audio",    "nosound", "--no-resume",
                          "--data", argv[1],      "--renderer", "software"};
    if (GameStart(int(std::size(args)), const_cast<char**>(args), &Window) >= 0) return 1;
    std::thread pusher(PushEvents, events);
    while (Seen < events && GameStep()) GameRest();
    pusher.join();
    GameStop();
    rmdir(runtime.c_str());
    std::sort(LatencyMs.begin(), LatencyMs.end());
    const size_t n = LatencyMs.size();
    printf(
        "input latency over %zu events: median %.1f ms, 90th percentile %.1f ms, worst %.1f ms\n",
        n, LatencyMs[n / 2], LatencyMs[n * 9 / 10], LatencyMs.back());
    return 0;
}
