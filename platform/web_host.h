// The browser's backend, the calls the web program's entry makes of it beside the host table.
#pragma once

void WebQueueLookedAway();  // the tab was hidden: every button lets go, and the focus is lost

// The game's clock, which a run watched at 2x, 4x or 8x moves on by whole frames: it goes on from
// where it was set, at the page's pace.
double WebClockMs();
void WebClockTo(double ms);
