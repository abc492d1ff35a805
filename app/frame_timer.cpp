// The frame timer: the tick at which the current frame began, read against the host's clock.
#include "app/frame_timer.h"

#include "core/globals.h"
#include "platform/host.h"

uint32_t StartFrameTimer() {
    G.FrameStartTick = HostTicks();
    return G.FrameStartTick;
}

int32_t FrameElapsedMs() { return int32_t(HostTicks() - G.FrameStartTick); }

int FramesOwed(FrameClock* clock, double nowMs, int speed) {
    double passed = clock->lastMs < 0 ? 0 : nowMs - clock->lastMs;
    clock->lastMs = nowMs;
    if (passed < 0 || passed > StallMs) clock->owedMs = FrameStepMs, passed = 0;
    clock->owedMs += passed * speed;
    int due = 0;
    for (; clock->owedMs > FrameGateMs; due++) clock->owedMs -= FrameStepMs;
    return due;
}
