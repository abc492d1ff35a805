// Files read and saved without trusting the file system: reads that never block, never open a
// FIFO or a device and never follow a link someone else laid; saves that never leave a torn file.
#include "core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;  // a FIFO opens at once

constexpr int LinksFollowedMax = 32;  // links one name may pass through before it counts as a loop

// Where a link of the player's own at leads; "" with errno set when the link is another user's.
static std::string LinkTarget(const std::string& at, const struct stat& link) {
    char to[PATH_MAX];
    ssize_t length = link.st_uid == geteuid() ? readlink(at.c_str(), to, sizeof to) : -1;
    if (link.st_uid != geteuid()) errno = ForeignLink;
    if (length == ssize_t(sizeof to)) errno = ENAMETOOLONG, length = -1;
    if (length < 0) return "";
    std::string target(to, size_t(length));
    return target[0] == '/' ? target : at.substr(0, at.rfind('/') + 1) + target;
}

// What a name stands for: the name itself, or the end of its chain of symbolic links when every
// link of the chain is the player's own (a data folder of links, settings kept in another folder).
// "" with errno set when a link is another user's (ForeignLink), the chain is too long (ELOOP) or
// it leads to nothing.
static std::string ThroughOwnLinks(const std::string& path) {
    std::string at = path;
    for (int links = 0; links <= LinksFollowedMax; links++) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0) return links == 0 ? at : "";
        if (!S_ISLNK(info.st_mode)) return at;
        if ((at = LinkTarget(at, info)).empty()) return "";
    }
    errno = ELOOP;
    return "";
}

FILE* OpenForReading(const char* path) {
    std::string end = ThroughOwnLinks(path);
    int fd = end.empty() ? -1 : open(end.c_str(), ReadFlags | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = NotRegularFile;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}

FILE* CreateNewFile(const char* path) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!file && fd >= 0) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}

bool IsPrivateFile(FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool SyncFile(FILE* file) { return fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool SameFile(const char* a, const char* b) {
    struct stat one, other;
    return stat(a, &one) == 0 && stat(b, &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

// --- Saving: a temporary file beside the target, flushed, then renamed over it ---

// Ignores SIGXFSZ, the previous action kept in previous: a file-size limit then fails a write with
// EFBIG instead of ending the game.
static void IgnoreFileSizeSignal(struct sigaction* previous) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, previous);
}

bool MakeFolders(const std::string& folder) {
    for (size_t at = 1; at < folder.size(); at++) {
        if (folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        struct stat info;
        bool made = mkdir(part.c_str(), 0700) == 0 || errno == EEXIST;
        // Some file systems refuse "." itself rather than call it existing.
        if (!made && !(stat(part.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) return false;
    }
    return true;
}

// The folder a variable names, ending in '/'; "" when it is unset or not an absolute path.
static std::string AbsoluteFolder(const char* variable) {
    const char* value = getenv(variable);
    if (!value || value[0] != '/') return "";
    std::string folder = value;
    return folder.back() == '/' ? folder : folder + "/";
}

std::string UserDataFolder() {
    std::string xdg = AbsoluteFolder("XDG_DATA_HOME"), home = AbsoluteFolder("HOME");
    if (!xdg.empty()) return xdg + "murko/";
    return home.empty() ? "" : home + ".local/share/murko/";
}

std::string UserConfigFolder() {
    std::string xdg = AbsoluteFolder("XDG_CONFIG_HOME"), home = AbsoluteFolder("HOME");
    if (!xdg.empty()) return xdg + "murko/";
    return home.empty() ? "" : home + ".config/murko/";
}

bool PlayerFilesBesideProgram() { return true; }

// All of count bytes to fd; false with errno set when a write fails.
static bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t done = SaveCallAllowed(SaveCallWrite) ? write(fd, bytes, count) : -1;
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = EIO;
            return false;
        }
        bytes += done;
        count -= size_t(done);
    }
    return true;
}

// Writes bytes to a new file at temp, with the mode of the file it replaces (if any), and flushes
// it to the disk; false with errno set. A file-size limit makes the write fail with EFBIG
// instead of ending the game.
bool WriteTempFile(const std::string& temp, const std::string& target, const uint8_t* bytes,
                   size_t count) {
    unlink(
        temp.c_str());  // left by an earlier game of the same process id that was killed mid-save
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const mode_t mode = SavingPrivately ? 0600 : 0666;
    int fd = SaveCallAllowed(SaveCallOpen) ? open(temp.c_str(), flags, mode) : -1;
    if (fd < 0) return false;
    struct stat old;
    if (SavingPrivately)
        fchmod(fd, 0600);  // whatever the umask or the file it replaces
    else if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);
    struct sigaction previous = {};
    IgnoreFileSizeSignal(&previous);
    bool ok = WriteAll(fd, bytes, count) && SaveCallAllowed(SaveCallSync) && fsync(fd) == 0;
    int saved = errno;
    sigaction(SIGXFSZ, &previous, nullptr);
    if (close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

// The folder a file is in, ending in '/'.
static std::string FolderOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "./" : file.substr(0, slash + 1);
}

// The renamed file survives a crash only once its folder entry is on the disk too.
static void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (SaveCallAllowed(SaveCallSyncFolder)) fsync(fd);
    close(fd);
}

bool MoveFileOver(const char* from, const char* to) {
    if (rename(from, to) != 0) return false;
    SyncFolder(FolderOf(to));
    return true;
}

// The file a save replaces: the one named, or the end of its chain of links when they are all
// the player's own, so that a link stays a link. A chain with another user's link in it, or one
// leading nowhere, is replaced at its first name, never followed.
std::string SaveTarget(const std::string& path) {
    std::string end = ThroughOwnLinks(path);
    return end.empty() ? path : end;
}

// A save killed mid-write leaves its temporary file beside target: those of games no longer
// running go.
void RemoveStaleTemps(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    long pid = 0;
    struct stat info;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTempOf(entry->d_name, base, &pid)) continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // that game may be saving now
        std::string stale = folder + entry->d_name;
        if (lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
            unlink(stale.c_str());
    }
    closedir(dir);
}

std::string FolderPart(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

long SavingProcess() { return long(getpid()); }

void RemoveTemp(const std::string& temp) { unlink(temp.c_str()); }

void TellSaveFailure(const char* format, ...) {
    std::lock_guard<std::mutex> hold(SaveTurn);
    struct sigaction previous = {};
    IgnoreFileSizeSignal(&previous);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    sigaction(SIGXFSZ, &previous, nullptr);
}
