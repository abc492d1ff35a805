// Files read and saved on Windows without trusting the file system: reads that never open a
// device (CON, NUL, COM1) or a folder, saves that never leave a torn file, names outside ASCII.
#include "core/files_windows.h"

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>
#include <shlobj.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>

#include "core/files.h"

constexpr int ReplaceTries = 20;      // a file another program holds open is tried this often
constexpr DWORD ReplacePauseMs = 50;  // between two tries (a second in all)
constexpr char PlayersFolderName[] = "Murko-Dog";  // the game's folder in %APPDATA%
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;  // lock nothing

// Names Windows takes for a device in any folder and with any extension ("nul.txt").
static const char* const DeviceNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "CONIN$", "CONOUT$", "COM1", "COM2",
    "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8",    "COM9", "LPT1",
    "LPT2", "LPT3", "LPT4", "LPT5", "LPT6",   "LPT7",    "LPT8", "LPT9",
};

struct ErrnoRow {
    DWORD error;     // a GetLastError code
    int errnoValue;  // what the game reports for it
};

// Windows' errors the game meets with files, as errno values.
static const ErrnoRow ErrnoRows[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},      {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},        {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},       {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},   {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_FILE_EXISTS, EEXIST},         {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},           {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
};

std::wstring WidePath(const char* utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return L"";
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
    wide.resize(size_t(n - 1));
    return wide;
}

std::string Utf8Path(const wchar_t* wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return "";
    std::string text(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
    text.resize(size_t(n - 1));
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

int ErrnoOf(DWORD error) {
    for (const ErrnoRow& row : ErrnoRows)
        if (row.error == error) return row.errnoValue;
    return EIO;
}

FILE* StreamOfHandle(HANDLE handle, const char* mode) {
    int flags = (mode[0] == 'r' ? _O_RDONLY : _O_WRONLY) | _O_BINARY;
    int fd = _open_osfhandle(intptr_t(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
        return nullptr;
    }
    FILE* file = _fdopen(fd, mode);
    if (!file) {
        int saved = errno;
        _close(fd);
        errno = saved;
    }
    return file;
}

// The last part of a path, from its last slash or backslash on.
static const char* LastPart(const char* path) {
    for (const char* at = path; *at; at++)
        if (*at == '/' || *at == '\\' || *at == ':') path = at + 1;
    return path;
}

// True when the path's last part is a device's name, whatever follows a dot or trails in spaces.
static bool NamesDevice(const char* path) {
    const char* name = LastPart(path);
    size_t length = strcspn(name, ".");
    while (length > 0 && name[length - 1] == ' ') length--;
    for (const char* device : DeviceNames)
        if (strlen(device) == length && !_strnicmp(name, device, length)) return true;
    return false;
}

static bool IsFolderPath(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The open's own error, or NotRegularFile for a folder (which no plain open accepts).
static FILE* RefuseOpen(const std::wstring& path, DWORD error) {
    errno = IsFolderPath(path) ? NotRegularFile : ErrnoOf(error);
    return nullptr;
}

FILE* OpenForReading(const char* path) {
    if (NamesDevice(path)) {
        errno = NotRegularFile;
        return nullptr;
    }
    std::wstring wide = WidePath(path);
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return RefuseOpen(wide, GetLastError());
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        errno = NotRegularFile;
        return nullptr;
    }
    return StreamOfHandle(handle, "rb");
}

// A new file, never an existing name (a link included), with the security given (null: what its
// folder passes on); INVALID_HANDLE_VALUE with errno set.
static HANDLE CreateNewHandle(const char* path, SECURITY_ATTRIBUTES* security = nullptr) {
    HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, security,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) errno = ErrnoOf(GetLastError());
    return handle;
}

FILE* CreateNewFile(const char* path) {
    HANDLE handle = CreateNewHandle(path);
    return handle == INVALID_HANDLE_VALUE ? nullptr : StreamOfHandle(handle, "wb");
}

// The player's account (the process's user) as a SID in words ("S-1-5-21-..."); "" when Windows
// does not tell.
static std::wstring PlayerSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string user(size, '\0');
    wchar_t* words = nullptr;
    std::wstring sid;
    if (size && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &words))
        sid = words;
    LocalFree(words);
    CloseHandle(token);
    return sid;
}

// A SID's words, "" when it has none.
static std::wstring SidWords(PSID sid) {
    wchar_t* words = nullptr;
    std::wstring text = sid && ConvertSidToStringSidW(sid, &words) ? words : L"";
    LocalFree(words);
    return text;
}

// Whether an access list's entry of sid lets in someone other than the player: the system and the
// administrators may open any file anyway, as root may on Linux.
static bool LetsOthersIn(const std::wstring& sid, const std::wstring& player) {
    return sid != player && sid != L"S-1-5-18" && sid != L"S-1-5-32-544";
}

bool IsPrivateFile(FILE* file) {
    const std::wstring player = PlayerSid();
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR security = nullptr;
    HANDLE handle = HANDLE(_get_osfhandle(_fileno(file)));
    bool own = !player.empty() &&
               GetSecurityInfo(handle, SE_FILE_OBJECT,
                               OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                               nullptr, &dacl, nullptr, &security) == ERROR_SUCCESS &&
               SidWords(owner) == player && dacl;  // no list at all lets everyone in
    for (DWORD i = 0; own && i < dacl->AceCount; i++) {
        ACE_HEADER* ace = nullptr;
        own = GetAce(dacl, i, reinterpret_cast<void**>(&ace)) &&
              (ace->AceType != ACCESS_ALLOWED_ACE_TYPE ||
               !LetsOthersIn(SidWords(&reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart),
                             player));
    }
    LocalFree(security);
    return own;
}

bool SyncFile(FILE* file) {
    if (fflush(file) != 0) return false;
    if (FlushFileBuffers(HANDLE(_get_osfhandle(_fileno(file))))) return true;
    errno = ErrnoOf(GetLastError());
    return false;
}

// Another program (a virus scanner, an editor) may hold the file for a moment.
static bool IsHeldOpen(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

bool MoveFileOver(const char* from, const char* to) {
    std::wstring source = WidePath(from), target = WidePath(to);
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < ReplaceTries; attempt++) {
        if (attempt > 0) Sleep(ReplacePauseMs);
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        error = GetLastError();
        if (!IsHeldOpen(error)) break;
    }
    errno = ErrnoOf(error);
    return false;
}

// The file's volume and index, which no two files share; false when it cannot be opened.
static bool FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
    HANDLE handle = CreateFileW(WidePath(path).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(handle, info);
    CloseHandle(handle);
    return known;
}

bool SameFile(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION one, other;
    return FileIdentity(a, &one) && FileIdentity(b, &other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

static bool IsSlash(char c) { return c == '/' || c == '\\'; }

// Where the folders a save may make begin: after "C:/" or after "//server/share/".
static size_t FirstMadeFolder(const std::string& folder) {
    if (folder.size() < 2 || !IsSlash(folder[0]) || !IsSlash(folder[1])) return 1;
    size_t at = 2;
    for (int part = 0; part < 2 && at < folder.size(); at++)
        if (IsSlash(folder[at])) part++;
    return at;
}

bool MakeFolders(const std::string& folder) {
    for (size_t at = FirstMadeFolder(folder); at < folder.size(); at++) {
        if (!IsSlash(folder[at])) continue;
        std::wstring part = WidePath(folder.substr(0, at).c_str());
        if (CreateDirectoryW(part.c_str(), nullptr) || IsFolderPath(part)) continue;
        errno = ErrnoOf(GetLastError());
        return false;
    }
    return true;
}

// --- Saving: a temporary file beside the target, flushed, then moved over it ---

// All of count bytes to fd, in parts _write's int count can take; false with errno set when a
// write fails.
static bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        unsigned part = unsigned(count > INT_MAX ? INT_MAX : count);
        int done = SaveCallAllowed(SaveCallWrite) ? _write(fd, bytes, part) : -1;
        if (done <= 0) {
            if (done == 0) errno = EIO;
            return false;
        }
        bytes += done;
        count -= size_t(done);
    }
    return true;
}

// Windows keeps no mode to carry over from the file replaced.
bool WriteTempFile(const std::string& temp, const std::string&, const uint8_t* bytes,
                   size_t count) {
    DeleteFileW(WidePath(temp.c_str()).c_str());  // left by a killed game of the same process id
    // A secret is the player's alone, whatever its folder lets others do: the player owns it, and
    // its list of who may do what lets the player in and takes nothing from the folder's.
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
    const std::wstring player = SavingPrivately ? PlayerSid() : L"";
    const std::wstring rules = L"O:" + player + L"D:P(A;;FA;;;" + player + L")";
    if (SavingPrivately && (player.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                                                  rules.c_str(), SDDL_REVISION_1,
                                                  &attributes.lpSecurityDescriptor, nullptr))) {
        errno = EACCES;
        return false;
    }
    HANDLE handle = SaveCallAllowed(SaveCallOpen)
                        ? CreateNewHandle(temp.c_str(), SavingPrivately ? &attributes : nullptr)
                        : INVALID_HANDLE_VALUE;
    LocalFree(attributes.lpSecurityDescriptor);
    if (handle == INVALID_HANDLE_VALUE) return false;
    int fd = _open_osfhandle(intptr_t(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
        return false;
    }
    bool ok = WriteAll(fd, bytes, count) && SaveCallAllowed(SaveCallSync);
    if (ok && !FlushFileBuffers(handle)) ok = false, errno = ErrnoOf(GetLastError());
    int saved = errno;
    if (_close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

// True while a process of that id runs (or might: one we may not look at counts as running).
static bool ProcessRuns(long pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

std::string FolderPart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A save killed mid-write leaves its temporary file beside target: those of games no longer
// running go.
void RemoveStaleTemps(const std::string& target) {
    const std::string folder = FolderPart(target), base = target.substr(folder.size());
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WidePath((target + ".*.tmp").c_str()).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    long pid = 0;
    do {
        std::string name = Utf8Path(found.cFileName);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            IsTempOf(name.c_str(), base, &pid) && !ProcessRuns(pid))
            DeleteFileW(WidePath((folder + name).c_str()).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Windows' links are left to the system: a save replaces the name it was given.
std::string SaveTarget(const std::string& path) { return path; }

long SavingProcess() { return long(GetCurrentProcessId()); }

void RemoveTemp(const std::string& temp) { DeleteFileW(WidePath(temp.c_str()).c_str()); }

// Windows has no signal for a file grown past a limit: a write past it just fails.
void TellSaveFailure(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

// The player's own folder for the game's files: "Murko-Dog" in their roaming application data
// (%APPDATA%), ending in '/'; "" when Windows cannot say where that is.
static std::string PlayersFolder() {
    wchar_t* roaming = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &roaming) == S_OK)
        folder = Utf8Path(roaming);
    CoTaskMemFree(roaming);
    if (folder.empty()) return "";
    return folder + (folder.back() == '/' ? "" : "/") + PlayersFolderName + "/";
}

std::string UserDataFolder() { return PlayersFolder(); }
std::string UserConfigFolder() { return PlayersFolder(); }
bool PlayerFilesBesideProgram() { return false; }
