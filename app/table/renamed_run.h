// A recording sent again under another name (murko --send FILE --as NAME): the name is typed anew
// in the recording's own input, so that the server's replay enters it and proves the run as ever.
#pragma once

#include <string>

// The recording text with every name entry it confirms by Enter ("F type 13") typed anew: at
// that frame, ten Backspaces clear what was entered and name is typed, one key every few frames,
// then Enter; the events after it come as many frames later. "" with *why when name cannot be
// typed or the recording confirms no name by Enter.
std::string RenamedRun(const std::string& text, const std::string& name, std::string* why);
