// A save's temporary file, "NAME.PID.tmp": made from the saving game's process id, so that a game
// can tell the files of a killed save from those of a game saving now.
#include "core/temp_files.h"

#include <cstdlib>
#include <cstring>

std::string TempFileFor(const std::string& target, long pid) {
    return target + "." + std::to_string(pid) + ".tmp";
}

bool IsTempOf(const char* name, const std::string& base, long* pid) {
    if (strncmp(name, base.c_str(), base.size()) || name[base.size()] != '.') return false;
    const char* digits = name + base.size() + 1;
    char* end = nullptr;
    *pid = strtol(digits, &end, 10);
    return *digits >= '0' && *digits <= '9' && !strcmp(end, ".tmp") && *pid > 0;
}
