// Another name for a run refused because another player's key claimed its name: the run waits in
// its kept file, and at the next calm moment of a window's game (a front screen, not paused, no
// name being entered) a box over the picture asks for another name; Enter sends the run again
// under it, Esc keeps it for later (murko --send FILE --as NAME). Nothing of it is recorded.
#pragma once

#include "platform/host.h"

void AskForAnotherName(int slot);  // the run kept in slot was refused for its name
void OpenNamePromptWhenCalm();     // after each frame of a window's game
bool NamePromptOpen();
bool NamePromptTakeEvent(HostEvent* event);  // as SettingsTakeEvent, while it is open
