// The frame loop against a scripted clock: the 30 ms gate, slow frames, the tick wrap and quitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/frame_timer.h"
#include "app/keeping/script.h"
#include "app/main_loop.h"
#include "app/settings/options.h"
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
const HostBackend FakeClock = {Open, Close, Ticks, Idle, Poll, Props, Begin, End, Ticks, nullptr};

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
    ClearScript(&LoadedScript);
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

// The clock of a host its display wakes: frames at 31 ms of the page's time (times the speed of
// a run watched fast) on any display, never two in one pass unless owed, and no catching up after
// a stall of the page's own time.
TEST(FrameClock, FramesComeEvery31MsOfThePagesTime) {
    const struct {
        double passMs;  // time from one pass to the next
        int passes;
        int speed;   // the page's time counted this many times over
        int frames;  // frames due in all
        int most;    // most due in one pass
    } cases[] = {
        {1000.0 / 60, 600, 1, 323, 1},    // 60 Hz
        {1000.0 / 144, 1440, 1, 323, 1},  // 144 Hz
        {1000.0 / 30, 300, 1, 322, 2},    // a slow display: two in a pass when owed
        {1000.0 / 60, 600, 4, 1289, 3},   // watched at 4x
        {300, 10, 1, 10, 1},              // stalls: one frame each
        {200, 10, 8, 465, 52},            // 8x: no stall, however far the game's clock goes
        {300, 10, 8, 10, 1},              // stalls at 8x
        {40, 5, 1, 6, 2},                 // the carry over
    };
    for (const auto& c : cases) {
        FrameClock clock = {-1, FrameStepMs};  // the first frame due at the first pass
        int frames = 0, most = 0;
        for (int i = 0; i < c.passes; i++) {
            int due = FramesOwed(&clock, 5000 + i * c.passMs, c.speed);
            frames += due;
            most = std::max(most, due);
        }
        EXPECT_EQ(frames, c.frames) << c.passMs << " ms a pass";
        EXPECT_EQ(most, c.most) << c.passMs << " ms a pass";
    }
}

TEST_F(FrameLoop, TheFrameCountStopsAtItsLast) {
    ResetLoop(1000);
    G.ScreenState = -1;
    G.FrameCount = FrameCountMax - 1;
    RunFrame();
    RunFrame();
    EXPECT_EQ(G.FrameCount, FrameCountMax);
}
