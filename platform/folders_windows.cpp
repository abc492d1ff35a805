// The program's own folder and F12's pictures folder on Windows; no runtime folder, as the
// single-instance guard lives in the session's named objects.
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include "core/files.h"
#include "core/files_windows.h"
#include "platform/host.h"
#include "platform/screenshot.h"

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

// The player's Pictures folder, ending in '/', when Windows knows it and it exists; else "".
static std::string PicturesFolder() {
    wchar_t* pictures = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &pictures) == S_OK)
        folder = Utf8Path(pictures);
    CoTaskMemFree(pictures);
    DWORD attributes = GetFileAttributesW(WidePath(folder.c_str()).c_str());
    if (folder.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "";
    return folder.back() == '/' ? folder : folder + "/";
}

std::string ScreenshotFolder() {
    std::string pictures = PicturesFolder();
    if (!pictures.empty()) return pictures;
    std::string data = UserDataFolder();
    return !data.empty() && MakeFolders(data) ? data : "";
}
