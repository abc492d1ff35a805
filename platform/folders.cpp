// The program's own folder, the user's private runtime folder and F12's pictures folder, as Linux
// and the BSDs find them.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "platform/host.h"
#include "platform/screenshot.h"

std::string HostExecutableFolder() {
    char path[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    if (n <= 0) return "./";
    path[n] = 0;
    std::string full(path);
    size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string("./") : full.substr(0, slash + 1);
}

// A folder no other user can enter or lay anything in: ours, no link, mode 0700.
static bool IsPrivateFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat info;
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

std::string HostRuntimeFolder() {
    const char* dir = getenv("XDG_RUNTIME_DIR");
    if (dir && dir[0] == '/' && IsPrivateFolder(dir)) return std::string(dir) + "/";
    const char* temp = getenv("TMPDIR");
    std::string own =
        std::string(temp && temp[0] == '/' ? temp : "/tmp") + "/murko-" + std::to_string(geteuid());
    mkdir(own.c_str(), 0700);
    return IsPrivateFolder(own) ? own + "/" : "";
}

static bool IsFolder(const std::string& path) {
    struct stat s;
    return !path.empty() && stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

static std::string Env(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

// XDG_PICTURES_DIR from user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/Pictures" or an absolute
// path in quotes; "" when missing, or when it names the home folder itself (no pictures folder).
static std::string UserDirsPictures(const std::string& home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home + "/.config";
    FILE* f = OpenForReading((config + "/user-dirs.dirs").c_str());
    if (!f) return "";
    char line[1024];
    std::string found;
    while (fgets(line, sizeof line, f)) {
        char* value = line + strspn(line, " \t");
        if (strncmp(value, "XDG_PICTURES_DIR=\"", 18)) continue;
        value += 18;
        char* end = strchr(value, '"');
        if (!end) continue;
        *end = 0;
        if (!strncmp(value, "$HOME", 5))
            found = home + (value + 5);
        else if (value[0] == '/')
            found = value;
    }
    fclose(f);
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found == home ? "" : found;
}

std::string ScreenshotFolder() {
    std::string home = Env("HOME");
    if (!home.empty() && home[0] == '/') {
        std::string pictures = UserDirsPictures(home);
        if (IsFolder(pictures)) return pictures + "/";
        if (IsFolder(home + "/Pictures")) return home + "/Pictures/";
    }
    std::string data = UserDataFolder();
    return !data.empty() && MakeFolders(data) ? data : "";
}
