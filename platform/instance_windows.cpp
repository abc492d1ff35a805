// Single instance on Windows: a mutex named after the user in the session's own namespace. The
// first game creates it and an event; a later start finds the mutex, sets the event, which asks
// the first game to show its window, and leaves. Another user's objects have other names, and a
// name another user took first leaves the game unguarded, never kept out.
#include "platform/instance.h"

#include <windows.h>
// after windows.h
#include <sddl.h>

#include <cstdio>
#include <string>

#include "platform/host.h"

constexpr int RaiseTries = 40;      // attempts to reach a game that is still starting up
constexpr DWORD RaisePauseMs = 25;  // between attempts (a second in all)
constexpr long NoHandle = -1;       // a guard field holding no handle

InstanceGuard TheInstance = {-1, -1, ""};  // this process's mutex and raise event

// "Local\murko-SID-": the session's namespace and the user's security id; "" when unknown.
static std::wstring UserPrefix() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    alignas(TOKEN_USER) unsigned char buffer[256];
    DWORD size = 0;
    wchar_t* sid = nullptr;
    bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
                 ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid);
    CloseHandle(token);
    if (!known) return L"";
    std::wstring prefix = L"Local\\murko-" + std::wstring(sid) + L"-";
    LocalFree(sid);
    return prefix;
}

// Windows' handles fit in 32 bits, so a guard's int fields hold them.
static HANDLE HandleOf(int field) { return field == NoHandle ? nullptr : LongToHandle(field); }
static int FieldOf(HANDLE handle) { return handle ? int(HandleToLong(handle)) : int(NoHandle); }

// The game runs on without the guard, after one line that says why.
static bool RunUnguarded(const char* why) {
    fprintf(stderr, "murko: %s (error %lu), not guarding against a second game\n", why,
            GetLastError());
    return true;
}

// Asks the running game to show its window; it may still be starting, so try for a while. The
// foreground is this start's to give away.
static void AskToRaise(const std::wstring& prefix) {
    AllowSetForegroundWindow(ASFW_ANY);
    for (int i = 0; i < RaiseTries; i++) {
        HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"raise").c_str());
        if (event) {
            SetEvent(event);
            CloseHandle(event);
            return;
        }
        Sleep(RaisePauseMs);
    }
    fprintf(stderr, "murko: another game is running but does not answer\n");
}

bool InstanceClaim(InstanceGuard* guard, const char*) {
    *guard = InstanceGuard{-1, -1, ""};
    std::wstring prefix = UserPrefix();
    if (prefix.empty()) return RunUnguarded("cannot tell who the user is");
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (prefix + L"instance").c_str());
    if (!mutex) return RunUnguarded("cannot make the instance mutex");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        AskToRaise(prefix);
        return false;
    }
    guard->lockFd = FieldOf(mutex);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, (prefix + L"raise").c_str());
    if (event && GetLastError() == ERROR_ALREADY_EXISTS) {  // not ours: nobody may raise us by it
        CloseHandle(event);
        event = nullptr;
    }
    if (!event) fprintf(stderr, "murko: cannot make the event a second start would set\n");
    guard->listenFd = FieldOf(event);
    return true;
}

bool InstanceTakeRaise(InstanceGuard* guard) {
    HANDLE event = HandleOf(guard->listenFd);
    return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

void InstanceRelease(InstanceGuard* guard) {
    if (HANDLE event = HandleOf(guard->listenFd)) CloseHandle(event);
    if (HANDLE mutex = HandleOf(guard->lockFd)) CloseHandle(mutex);
    *guard = InstanceGuard{-1, -1, ""};
}

bool HostClaimSingleInstance() { return InstanceClaim(&TheInstance, HostRuntimeFolder().c_str()); }
