// A save's temporary file, "NAME.PID.tmp" beside the file it will replace, on every system.
#pragma once

#include <string>

std::string TempFileFor(const std::string& target, long pid);  // "TARGET.PID.tmp"

// True, with the process id in *pid, when name is one of base's temporary files.
bool IsTempOf(const char* name, const std::string& base, long* pid);
