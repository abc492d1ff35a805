// The Windows edition's network: WinHTTP (Windows' own HTTP and TLS, no library beside the
// program) on threads of the network's own, each taking the next ask and waiting on it. The game's
// thread only fills a slot and, later, takes its answer.
#include <windows.h>
// after windows.h
#include <winhttp.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "core/files_windows.h"
#include "platform/net_asks.h"

constexpr int Workers = 4;  // asks under way at once; more wait for a thread

static std::condition_variable* Wanted = nullptr;  // an ask waits for a thread (never freed)
static HINTERNET Session = nullptr;                // WinHTTP's session, once the threads run
static bool Started = false;                       // the first ask tried to start them

// Why a WinHTTP call failed, in Windows' words where it has them.
static std::string Failure(DWORD error) {
    char words[NetTextMax] = "";
    DWORD n = FormatMessageA(
        FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        GetModuleHandleA("winhttp.dll"), error, 0, words, sizeof words, nullptr);
    while (n > 0 && (words[n - 1] == '\n' || words[n - 1] == '\r' || words[n - 1] == '.'))
        words[--n] = 0;
    char told[NetTextMax];
    snprintf(told, sizeof told, "%s (WinHTTP error %lu)", n ? words : "the network failed",
             static_cast<unsigned long>(error));
    return told;
}

// The handles of one ask, closed at its end.
struct Handles {
    HINTERNET connect = nullptr, request = nullptr;  // the server, the ask
    ~Handles() {
        if (request) WinHttpCloseHandle(request);
        if (connect) WinHttpCloseHandle(connect);
    }
};

// Sends one ask and waits for its answer (at most NetWaitMs, all told); its status and text into
// *status and *reply, or "" and why not.
static std::string Ask(const NetSlot& ask, long* status, std::string* reply) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(NetWaitMs);
    std::wstring url = WidePath(ask.url.c_str());
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = DWORD(-1);
    parts.dwUrlPathLength = DWORD(-1);
    parts.dwExtraInfoLength = DWORD(-1);
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts) || !parts.lpszHostName)
        return "the server's address is no URL";
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";
    Handles h;
    h.connect = WinHttpConnect(Session, host.c_str(), parts.nPort, 0);
    if (!h.connect) return Failure(GetLastError());
    const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    h.request = WinHttpOpenRequest(h.connect, ask.post ? L"POST" : L"GET", path.c_str(), nullptr,
                                   WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, secure);
    if (!h.request) return Failure(GetLastError());
    const wchar_t* headers = ask.post ? L"Content-Type: text/plain\r\n" : nullptr;
    void* body = const_cast<char*>(ask.body.data());
    const DWORD size = DWORD(ask.body.size());
    if (!WinHttpSendRequest(h.request, headers, headers ? DWORD(-1) : 0, size ? body : nullptr,
                            size, size, 0) ||
        !WinHttpReceiveResponse(h.request, nullptr))
        return Failure(GetLastError());
    DWORD code = 0, length = sizeof code;
    if (!WinHttpQueryHeaders(h.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &code, &length, WINHTTP_NO_HEADER_INDEX))
        return Failure(GetLastError());
    char chunk[16384];
    for (;;) {
        if (std::chrono::steady_clock::now() > until) return Failure(ERROR_WINHTTP_TIMEOUT);
        DWORD got = 0;
        if (!WinHttpReadData(h.request, chunk, sizeof chunk, &got)) return Failure(GetLastError());
        if (got == 0) break;
        if (reply->size() < ask.room)
            reply->append(chunk, std::min<size_t>(got, ask.room - reply->size()));
    }
    *status = long(code);
    return "";
}

// A thread: takes the next ask waiting, asks it with the lock let go, tells its answer.
static void Work() {
    NetAsks& asks = Asks();
    std::unique_lock<std::mutex> lock(asks.guard);
    for (;;) {
        NetSlot* slot = nullptr;
        for (NetSlot& s : asks.table)
            if (s.number >= 0 && !s.started && (!slot || s.number < slot->number)) slot = &s;
        if (!slot) {
            Wanted->wait(lock);
            continue;
        }
        slot->started = true;
        const NetSlot ask = *slot;  // the slot may be taken away while the lock is let go
        lock.unlock();
        long status = 0;
        std::string reply;
        const std::string why = Ask(ask, &status, &reply);
        lock.lock();
        for (NetSlot& s : asks.table) {
            if (s.number != ask.number || !s.started || s.done) continue;
            s.reply.swap(reply);
            if (why.empty())
                NetAnswered(s, status);
            else
                NetFailed(s, why.c_str());
        }
    }
}

bool NetBegin() {
    if (Started) return Session != nullptr;
    Started = true;
    Session = WinHttpOpen(L"murko", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                          WINHTTP_NO_PROXY_BYPASS, 0);
    if (!Session) return false;
    const int ms = int(NetWaitMs);
    WinHttpSetTimeouts(Session, ms, ms, ms, ms);
    Wanted = new std::condition_variable;
    for (int i = 0; i < Workers; i++) std::thread(Work).detach();
    return true;
}

void NetWake() { Wanted->notify_one(); }
