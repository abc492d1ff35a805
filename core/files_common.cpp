// What the file helpers of every system share. A save's temporary file is named after the saving
// game's process id, so that a game can tell the files of a killed save from those of a game
// saving now.
#include "core/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* ReadFailure(int err) {
    if (err == NotRegularFile) return "not a regular file";
    if (err == ForeignLink) return "a link laid by another user";
    return strerror(err);
}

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

int (*SaveFileFault)(SaveCall call) = nullptr;

bool SaveCallAllowed(SaveCall call) {
    errno = SaveFileFault ? SaveFileFault(call) : 0;
    return errno == 0;
}
