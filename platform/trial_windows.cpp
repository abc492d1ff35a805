// The trial run on Windows, which has no fork: this program started afresh as a child with the
// trial's arguments, with no window, its output going nowhere and none of the game's open files,
// and killed if it has not ended in time.
#include <windows.h>

#include <string>

#include "core/files_windows.h"
#include "platform/host.h"

constexpr DWORD LongestPath = 32768;  // characters of the longest path Windows knows

// One argument as the C runtime reads it back from a command line: in quotes, a quote escaped,
// and the backslashes before a quote (or before the closing one) doubled.
static std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t slashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            slashes++;
            continue;
        }
        quoted.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        quoted += c;
    }
    return quoted.append(2 * slashes, L'\\') + L"\"";
}

// Starts the child with the one handle it may inherit (NUL, for its three streams).
static bool StartChild(std::wstring line, HANDLE nowhere, PROCESS_INFORMATION* child) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string attributes(size, '\0');
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return false;
    STARTUPINFOEXW start = {};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = start.StartupInfo.hStdOutput = nowhere;
    start.StartupInfo.hStdError = nowhere;
    start.lpAttributeList = list;
    bool made = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &nowhere,
                                          sizeof nowhere, nullptr, nullptr) &&
                CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                               CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                               &start.StartupInfo, child);
    DeleteProcThreadAttributeList(list);
    return made;
}

bool HostTrialInChild(int (*)(const void*), const void*, const char* const* childArguments,
                      int32_t limitMs) {
    static wchar_t program[LongestPath];
    DWORD n = GetModuleFileNameW(nullptr, program, LongestPath);
    if (n == 0 || n >= LongestPath) return false;
    std::wstring line = Quoted(program);
    for (const char* const* argument = childArguments; *argument; argument++)
        line += L" " + Quoted(WidePath(*argument));
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE nowhere =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, 0, nullptr);
    PROCESS_INFORMATION child = {};
    bool made = nowhere != INVALID_HANDLE_VALUE && StartChild(line, nowhere, &child);
    if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
    if (!made) return false;
    uint32_t start = HostTicks();
    DWORD state = WAIT_TIMEOUT;
    while ((state = WaitForSingleObject(child.hProcess, 0)) == WAIT_TIMEOUT &&
           int32_t(HostTicks() - start) < limitMs)
        HostIdle(1);
    DWORD code = 1;
    if (state == WAIT_TIMEOUT) {  // stuck: give up on it
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
    } else {
        GetExitCodeProcess(child.hProcess, &code);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return state == WAIT_OBJECT_0 && code == 0;
}
