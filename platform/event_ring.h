// A ring of host events waiting to be taken, oldest first: queued input, taps, merged buttons.
#pragma once

#include "platform/host.h"

constexpr int EventRingSize = 256;  // events that can wait at once; more are dropped

struct EventRing {
    HostEvent events[EventRingSize];  // the waiting events from head on, wrapping round
    int head, count;                  // the oldest event's place, and how many wait
};

void RingClear(EventRing* ring);                         // nothing waits
void RingPush(EventRing* ring, const HostEvent& event);  // queues event unless the ring is full
bool RingTake(EventRing* ring, HostEvent* event);        // takes the oldest; false when none waits
