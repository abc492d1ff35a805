// Headless backend: no window; a virtual clock that jumps to the next frame, events from a queue.
#include "platform/headless.h"

#include "platform/event_ring.h"
#include "platform/panel.h"

static uint32_t VirtualMs = 0;  // the virtual millisecond clock
static EventRing Queue;         // waiting events

void HeadlessPushEvent(const HostEvent& e) { RingPush(&Queue, e); }

static bool Open(const HostConfig& config) {
    PanelCreate(config.display);
    RingClear(&Queue);
    return true;
}

static void Close() {}
static uint32_t Ticks() { return VirtualMs; }
static void Idle(uint32_t msUntilDue) { VirtualMs += msUntilDue ? msUntilDue : 1; }
static bool PollEvent(HostEvent* event) { return RingTake(&Queue, event); }
static uint8_t* BeginDraw() { return PanelAddress(); }
static void EndDraw() {}

const HostBackend* HeadlessBackend() {
    static const HostBackend backend = {Open,      Close,           Ticks,     Idle,
                                        PollEvent, PanelProperties, BeginDraw, EndDraw,
                                        Ticks,     nullptr,         nullptr};
    return &backend;
}
