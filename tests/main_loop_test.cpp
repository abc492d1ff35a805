// The frame loop against a scripted clock: the 30 ms gate, slow frames, the tick wrap and quitting.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "app/shell.h"
#include "core/globals.h"
#include "platform/host.h"

namespace {

uint32_t Clock;                  // the fake millisecond clock
uint32_t IdleStep;               // how far one HostIdle moves the clock (0: as far as asked)
std::vector<uint32_t> Presents;  // clock at each present
int SlowFrame;                   // present that takes 50 ms (-1: none)
int QuitAfter;                   // present after which the run asks to quit
int IdleCalls;                   // HostIdle calls so far
uint8_t Panel[153600];           // the device memory the frames go to

bool Open(const HostConfig&) { return true; }
void Close() {}
uint32_t Ticks() { return Clock; }
void Idle(uint32_t ms) {
    IdleCalls++;
    Clock += IdleStep ? IdleStep : ms;
}
bool Poll(HostEvent*) { return false; }
HostDisplayProperties Props() { return {16, 2, 480}; }
uint8_t* Begin() {
    Presents.push_back(Clock);
    if (int(Presents.size()) == SlowFrame) Clock += 50;
    if (int(Presents.size()) == QuitAfter) G.QuitRequested = 1;
    return Panel;
}
void End() {}
const HostBackend FakeClock = {Open,  Close, Ticks, Idle,    Poll,   Props,
                               Begin, End,   Ticks, nullptr, nullptr};

// Frames run from a clock at start, until `frames` have been presented and the last asks to quit.
struct LoopCase {
    const char* name;
    uint32_t start;     // clock when the loop begins (the frame timer starts there too)
    uint32_t idleStep;  // clock granularity of one idle pass
    int slowFrame;      // frame that takes 50 ms (-1: none)
    int frames;         // frames before quitting
};

// A quiet start: the fake clock's host, a 16-bit panel, no script, no options.
void ResetLoop(uint32_t start) {
    HostUse(&FakeClock);
    Options = LaunchOptions{};
    ClearScript();
    G.QuitRequested = 0;
    G.FrameCount = 0;
    G.DisplayBpp = 16;
    G.DisplayXPitch = 2;
    G.DisplayYPitch = 480;
    Clock = start;
    G.FrameStartTick = start;
    Presents.clear();
    IdleCalls = 0;
}

void RunLoop(const LoopCase& c) {
    ResetLoop(c.start);
    G.ScreenState = -1;  // no screen: the loop alone
    IdleStep = c.idleStep;
    SlowFrame = c.slowFrame;
    QuitAfter = c.frames;
    while (GameStep()) GameRest();
}

}  // namespace

// Every test leaves the headless host behind it, as the other tests expect.
class FrameLoop : public ::testing::Test {
protected:
    void TearDown() override {
        HostUse(HeadlessBackend());
        Options = LaunchOptions{};
        G.QuitRequested = 0;
    }
};

TEST_F(FrameLoop, FramesStartEvery31MsAndSlowFramesAreFollowedAtOnce) {
    const LoopCase cases[] = {
        {"1 ms clock", 1000, 1, -1, 8},
        {"coarse idle", 1000, 0, -1, 8},
        {"slow third frame", 1000, 1, 3, 8},
        {"tick wrap", 0xFFFFFFFFu - 70, 1, -1, 8},
        {"slow frame across the wrap", 0xFFFFFFFFu - 40, 1, 1, 6},
    };
    for (const LoopCase& c : cases) {
        RunLoop(c);
        SCOPED_TRACE(c.name);
        // Quitting: the frame that asked is still presented, the next frame start ends the loop.
        ASSERT_EQ(int(Presents.size()), c.frames);
        EXPECT_EQ(G.FrameCount, uint32_t(c.frames));
        EXPECT_EQ(Presents[0], c.start + 31);
        for (int i = 1; i < c.frames; i++) {
            uint32_t gap = Presents[i] - Presents[i - 1];
            EXPECT_EQ(gap, i == c.slowFrame ? 50u : 31u)
                << "between frames " << i << " and " << i + 1;
        }
        // A 1 ms clock: each frame start (the quitting one too) rests 31 passes, no spinning.
        if (c.idleStep == 1 && c.slowFrame < 0) {
            EXPECT_EQ(IdleCalls, (c.frames + 1) * 31);
        }
    }
}
