// The desktop's network: libcurl's multi interface on a thread of its own, moving the asks of
// platform/net_asks.h. The game's thread only fills a slot and, later, takes its answer.
#include <curl/curl.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/net_asks.h"

constexpr int IdleLookMs = 1000;  // the thread looks for new asks at least this often

static CURLM* Multi = nullptr;  // the transfers, once the thread runs
static std::thread Worker;      // the network's thread, from the first ask
static bool Stopping = false;   // the program ends: the thread leaves (guarded by the asks')

static size_t TakeReply(char* bytes, size_t size, size_t count, void* to) {
    NetSlot* slot = static_cast<NetSlot*>(to);
    size_t n = size * count;
    if (slot->reply.size() < slot->room)
        slot->reply.append(bytes, std::min(n, slot->room - slot->reply.size()));
    return n;
}

static void Begin(NetSlot& slot) {
    slot.started = true;
    CURL* e = curl_easy_init();
    if (!e) return NetFailed(slot, "libcurl would not start");
    slot.transfer = e;
    curl_easy_setopt(e, CURLOPT_URL, slot.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(NetWaitMs));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "murko");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, TakeReply);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &slot);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &slot);
    if (slot.post) {
        static curl_slist* const Plain = curl_slist_append(nullptr, "Content-Type: text/plain");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, Plain);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, slot.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(slot.body.size()));
    }
    curl_multi_add_handle(Multi, e);
}

// A transfer came to its end: its answer is read and told. The message lives in the transfer's
// memory, so all of it is read before the transfer goes.
static void End(CURLMsg* message) {
    NetSlot* slot = nullptr;
    long status = 0;
    CURL* e = message->easy_handle;
    const CURLcode result = message->data.result;
    curl_easy_getinfo(e, CURLINFO_PRIVATE, &slot);
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(Multi, e);
    curl_easy_cleanup(e);
    slot->transfer = nullptr;
    if (result == CURLE_OK)
        NetAnswered(*slot, status);
    else
        NetFailed(*slot, curl_easy_strerror(result));
}

// The thread: new asks begin, transfers move on, ended ones are told, until the program ends.
static void Work() {
    std::unique_lock<std::mutex> lock(Asks().guard);
    while (!Stopping) {
        for (NetSlot& slot : Asks().table)
            if (slot.number >= 0 && !slot.started) Begin(slot);
        int running = 0, left = 0;
        curl_multi_perform(Multi, &running);
        while (CURLMsg* message = curl_multi_info_read(Multi, &left))
            if (message->msg == CURLMSG_DONE) End(message);
        lock.unlock();
        curl_multi_poll(Multi, nullptr, 0, IdleLookMs, nullptr);
        lock.lock();
    }
    for (NetSlot& slot : Asks().table)
        if (CURL* e = static_cast<CURL*>(slot.transfer))
            curl_multi_remove_handle(Multi, e), curl_easy_cleanup(e), slot.transfer = nullptr;
}

// At exit: the thread is woken, leaves and is joined before the statics it uses go.
static void StopWorker() {
    {
        std::lock_guard<std::mutex> lock(Asks().guard);
        Stopping = true;
    }
    curl_multi_wakeup(Multi);
    Worker.join();
    curl_multi_cleanup(Multi);
}

bool NetBegin() {
    if (Multi) return true;
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK || !(Multi = curl_multi_init()))
        return false;
    Worker = std::thread(Work);
    atexit(StopWorker);
    return true;
}

void NetWake() { curl_multi_wakeup(Multi); }
