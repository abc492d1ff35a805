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

std::mutex SaveTurn;

bool SavingPrivately = false;  // the save under way makes a file its owner alone may read

// A save of either kind, in its turn.
static const char* Save(const std::string& path, const void* bytes, size_t size, bool secret) {
    std::lock_guard<std::mutex> hold(SaveTurn);
    SavingPrivately = secret;
    const std::string target = SaveTarget(path);
    const std::string temp = TempFileFor(target, SavingProcess());
    const char* step = "create the folder for";
    bool ok = MakeFolders(FolderPart(path));
    if (ok) {
        step = "write";
        ok = WriteTempFile(temp, target, static_cast<const uint8_t*>(bytes), size);
    }
    if (ok) {
        step = "replace";
        ok = SaveCallAllowed(SaveCallRename) && MoveFileOver(temp.c_str(), target.c_str());
    }
    if (ok) {
        RemoveStaleTemps(target);
        return nullptr;
    }
    int saved = errno;
    RemoveTemp(temp);
    errno = saved;
    return step;
}

const char* SaveFileSafely(const std::string& path, const void* bytes, size_t size) {
    return Save(path, bytes, size, false);
}

const char* SavePrivateFile(const std::string& path, const void* bytes, size_t size) {
    return Save(path, bytes, size, true);
}

void ClearKilledSaves(const std::string& path) { RemoveStaleTemps(SaveTarget(path)); }
