// The program's own folder on Windows; no runtime folder, as the single-instance guard lives in
// the session's named objects.
#include <windows.h>

#include "core/files_windows.h"
#include "platform/host.h"

constexpr DWORD LongestPath = 32768;  // characters of the longest path Windows knows

std::string HostExecutableFolder() {
    static wchar_t path[LongestPath];
    DWORD n = GetModuleFileNameW(nullptr, path, LongestPath);
    if (n == 0 || n >= LongestPath) return "./";
    std::string full = Utf8Path(path);
    size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string("./") : full.substr(0, slash + 1);
}

std::string HostRuntimeFolder() { return ""; }
