// Another name for a run refused because another player's key claimed its name: the run waits in
// its kept file, and at the next calm moment of a window's game (a front screen, not paused, no
// name being entered) a box over the picture asks for another name; Enter sends the run again
// under it, Esc keeps it for later (murko --send FILE --as NAME). Nothing of it is recorded.
#pragma once

#include "platform/host.h"

#include <string>

// How the run kept in slot goes again under name; false with *why in a few words when it cannot.
using SendAsName = bool (*)(int slot, const char* name, std::string* why);

void AskForAnotherName(int slot, SendAsName send);  // the run kept in slot was refused for its name
void OpenNamePromptWhenCalm();                      // after each frame of a window's game
bool NamePromptOpen();
bool NamePromptTakeEvent(HostEvent* event);  // as SettingsTakeEvent, while it is open
