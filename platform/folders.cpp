// The program's own folder and the user's private runtime folder, as Linux and the BSDs find them.
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>

#include "platform/host.h"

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
