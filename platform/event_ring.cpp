// The ring of waiting host events every backend queues its input in.
#include "platform/event_ring.h"

void RingClear(EventRing* ring) { ring->head = ring->count = 0; }

void RingPush(EventRing* ring, const HostEvent& event) {
    if (ring->count == EventRingSize) return;
    ring->events[(ring->head + ring->count++) % EventRingSize] = event;
}

bool RingTake(EventRing* ring, HostEvent* event) {
    if (ring->count == 0) return false;
    *event = ring->events[ring->head];
    ring->head = (ring->head + 1) % EventRingSize;
    ring->count--;
    return true;
}
