// The headless backend's control for tests and tools: queued input events.
#pragma once

#include "platform/host.h"

void HeadlessPushEvent(const HostEvent& e);  // queues an input event for the next pump
