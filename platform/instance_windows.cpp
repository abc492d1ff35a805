// Single instance on Windows: a mutex named after the user in the session's own namespace. The
// first game creates it and an event; a later start finds the mutex, sets the event, which asks
// the first game to show its window, and leaves. The objects are the user's alone: another user's
// have other names and cannot open these, and a name another user took first (a mutex the user
// does not own) leaves the game unguarded, never kept out.
#include "platform/instance.h"

#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <string>

#include "platform/host.h"

constexpr int RaiseTries = 40;      // attempts to reach a game that is still starting up
constexpr DWORD RaisePauseMs = 25;  // between attempts (a second in all)
constexpr long NoHandle = -1;       // a guard field holding no handle

InstanceGuard TheInstance = {-1, -1, ""};  // this process's mutex and raise event

constexpr DWORD TokenUserSize = sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE;  // room for the user

// The user this game runs as, as their security id in text ("S-1-5-21-..."); "" when unknown.
static std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    alignas(TOKEN_USER) unsigned char buffer[TokenUserSize];
    DWORD size = 0;
    wchar_t* sid = nullptr;
    bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
                 ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid);
    CloseHandle(token);
    if (!known) return L"";
    std::wstring text = sid;
    LocalFree(sid);
    return text;
}

// The security of the guard's objects: the user owns them, and no one else may open them. nullptr
// when it cannot be made; else LocalFree it.
static PSECURITY_DESCRIPTOR UserOnly(const std::wstring& sid) {
    PSECURITY_DESCRIPTOR security = nullptr;
    std::wstring sddl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &security, nullptr))
        return nullptr;
    return security;
}

// True when the object has the owner that security names: a game of the user's made it, not
// someone else who took the name first.
static bool SameOwner(HANDLE object, PSECURITY_DESCRIPTOR security) {
    PSID owner = nullptr, user = nullptr;
    BOOL defaulted = FALSE;
    PSECURITY_DESCRIPTOR held = nullptr;
    bool same = GetSecurityDescriptorOwner(security, &user, &defaulted) &&
                GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                nullptr, nullptr, nullptr, &held) == ERROR_SUCCESS &&
                owner && EqualSid(owner, user);
    LocalFree(held);
    return same;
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

// The claim with the names under prefix and the objects' security.
static bool Claim(InstanceGuard* guard, const std::wstring& prefix, PSECURITY_DESCRIPTOR security) {
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, security, FALSE};
    HANDLE mutex = CreateMutexW(&attributes, FALSE, (prefix + L"instance").c_str());
    if (!mutex) return RunUnguarded("cannot make the instance mutex");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        bool ours = SameOwner(mutex, security);
        CloseHandle(mutex);
        if (!ours) return RunUnguarded("the instance mutex is another user's");
        AskToRaise(prefix);
        return false;
    }
    guard->lockFd = FieldOf(mutex);
    HANDLE event = CreateEventW(&attributes, FALSE, FALSE, (prefix + L"raise").c_str());
    if (event && GetLastError() == ERROR_ALREADY_EXISTS) {  // not ours: nobody may raise us by it
        CloseHandle(event);
        event = nullptr;
    }
    if (!event) fprintf(stderr, "murko: cannot make the event a second start would set\n");
    guard->listenFd = FieldOf(event);
    return true;
}

bool InstanceClaim(InstanceGuard* guard, const char*) {
    *guard = InstanceGuard{-1, -1, ""};
    std::wstring sid = UserSid();
    PSECURITY_DESCRIPTOR security = sid.empty() ? nullptr : UserOnly(sid);
    if (!security) return RunUnguarded("cannot tell who the user is");
    bool claimed = Claim(guard, L"Local\\murko-" + sid + L"-", security);
    LocalFree(security);
    return claimed;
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
