// The desktop's network: libcurl's multi interface on a thread of its own, the answers read by
// nlohmann-json. The game's thread only fills a slot and, later, takes its answer.
#include <curl/curl.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/network.h"

using Json = nlohmann::json;

constexpr int Slots = 32;                // asks under way, or answered and not yet taken
constexpr size_t ReplyBytesMax = 65536;  // an answer is a few hundred bytes; more is cut off
constexpr int IdleLookMs = 1000;         // the thread looks for new asks at least this often

// One ask, from its start to the taking of its answer.
struct NetSlot {
    int number = -1;        // the ask's number; -1 for a free slot
    std::string url;        // where it goes
    std::string body;       // what it sends (a run's recording), or nothing
    bool post = false;      // POST rather than GET
    bool text = false;      // the answer is a recording's text, kept as it came (no JSON)
    std::string reply;      // what came back
    CURL* easy = nullptr;   // its transfer, while under way
    bool done = false;      // its answer is in
    NetAnswer answer = {};  // ... and what it says
};

static std::mutex Guard;                 // guards everything below
static std::condition_variable Arrived;  // an answer came in
static NetSlot Table[Slots];             // the asks
static int NextNumber = 0;               // the next ask's number
static CURLM* Multi = nullptr;           // the transfers, once the thread runs
static std::thread Worker;               // the network's thread, from the first ask
static bool Stopping = false;            // the program ends: the thread leaves

static size_t TakeReply(char* bytes, size_t size, size_t count, void* slot) {
    std::string& reply = static_cast<NetSlot*>(slot)->reply;
    size_t n = size * count;
    const size_t most = static_cast<NetSlot*>(slot)->text ? NetRecordingMax + 1 : ReplyBytesMax;
    if (reply.size() < most) reply.append(bytes, std::min(n, most - reply.size()));
    return n;
}

static int64_t Number(const Json& json, const char* name) {
    auto at = json.find(name);
    return at != json.end() && at->is_number_integer() ? at->get<int64_t>() : 0;
}

static void Text(const Json& json, const char* name, char* out, size_t room) {
    auto at = json.find(name);
    if (at != json.end() && at->is_string())
        snprintf(out, room, "%s", at->get_ref<const std::string&>().c_str());
}

// The server's answer into slot.answer: a seed's, a day's, a run's (the first name's, when it
// entered several) or a refusal's words.
static void ReadReply(NetSlot& slot, long status) {
    NetAnswer& a = slot.answer;
    a = NetAnswer{};
    a.status = int(status);
    if (slot.text && status == 200) return;
    Json json = Json::parse(slot.reply, nullptr, false);
    if (json.is_array() && !json.empty()) json = Json(json[0]);
    if (!json.is_object()) {
        snprintf(a.error, sizeof a.error, "the server's answer (%ld) was no JSON", status);
        return;
    }
    a.seed = uint32_t(Number(json, "seed"));
    a.rank = Number(json, "rank");
    a.total = Number(json, "total");
    Text(json, "ticket", a.ticket, sizeof a.ticket);
    Text(json, "day", a.day, sizeof a.day);
    Text(json, "daily", a.day, sizeof a.day);
    Text(json, "error", a.error, sizeof a.error);
    a.nameTaken = json.contains("name_taken") && json["name_taken"] == true;
}

static void Begin(NetSlot& slot) {
    slot.easy = curl_easy_init();
    if (!slot.easy) {
        slot.answer = NetAnswer{};
        snprintf(slot.answer.error, sizeof slot.answer.error, "libcurl would not start");
        slot.done = true;
        return;
    }
    CURL* e = slot.easy;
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

// A transfer came to its end: its answer is read and told.
static void End(CURLMsg* message) {
    NetSlot* slot = nullptr;
    long status = 0;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &slot);
    curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    if (message->data.result == CURLE_OK) {
        ReadReply(*slot, status);
    } else {
        slot->answer = NetAnswer{};
        snprintf(slot->answer.error, sizeof slot->answer.error, "%s",
                 curl_easy_strerror(message->data.result));
    }
    curl_multi_remove_handle(Multi, slot->easy);
    curl_easy_cleanup(slot->easy);
    slot->easy = nullptr;
    slot->done = true;
    Arrived.notify_all();
}

// The thread: new asks begin, transfers move on, ended ones are told, until the program ends.
static void Work() {
    std::unique_lock<std::mutex> lock(Guard);
    while (!Stopping) {
        for (NetSlot& slot : Table)
            if (slot.number >= 0 && !slot.done && !slot.easy) Begin(slot);
        int running = 0, left = 0;
        curl_multi_perform(Multi, &running);
        while (CURLMsg* message = curl_multi_info_read(Multi, &left))
            if (message->msg == CURLMSG_DONE) End(message);
        lock.unlock();
        curl_multi_poll(Multi, nullptr, 0, IdleLookMs, nullptr);
        lock.lock();
    }
    for (NetSlot& slot : Table)
        if (slot.easy) curl_multi_remove_handle(Multi, slot.easy), curl_easy_cleanup(slot.easy);
}

// At exit: the thread is woken, leaves and is joined before the statics it uses go.
static void StopWorker() {
    {
        std::lock_guard<std::mutex> lock(Guard);
        Stopping = true;
    }
    curl_multi_wakeup(Multi);
    Worker.join();
    curl_multi_cleanup(Multi);
}

static bool StartWorker() {
    if (Multi) return true;
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK || !(Multi = curl_multi_init()))
        return false;
    Worker = std::thread(Work);
    atexit(StopWorker);
    return true;
}

static std::string Address(NetAsk ask, const char* server, const char* ticket, const char* proof) {
    if (ask == NetAskSeed) return std::string(server) + "/api/seeds";
    if (ask == NetAskDaily) return std::string(server) + "/api/daily";
    if (ask == NetAskRecording) return std::string(server) + "/api/runs/" + ticket;
    char* escaped = curl_easy_escape(nullptr, ticket, 0);
    std::string url = std::string(server) + "/api/runs?ticket=" + (escaped ? escaped : "");
    curl_free(escaped);
    if (proof && proof[0]) url += std::string("&") + proof;  // hex digits: nothing to escape
    return url;
}

int NetStart(NetAsk ask, const char* server, const char* ticket, const char* proof,
             const char* body, size_t size) {
    std::lock_guard<std::mutex> lock(Guard);
    if (!StartWorker()) return -1;
    for (NetSlot& slot : Table) {
        if (slot.number >= 0) continue;
        slot = NetSlot{};
        slot.number = NextNumber++ & 0x3FFFFFFF;
        slot.url = Address(ask, server, ticket, proof);
        slot.post = ask != NetAskDaily && ask != NetAskRecording;
        slot.text = ask == NetAskRecording;
        if (ask == NetAskRun) slot.body.assign(body, size);
        curl_multi_wakeup(Multi);
        return slot.number;
    }
    return -1;
}

// The answer of a slot that is done (its text into *reply, when asked), its slot freed; false
// while it is under way.
static bool TakeLocked(int ask, NetAnswer* answer, std::string* reply = nullptr) {
    for (NetSlot& slot : Table) {
        if (slot.number != ask || ask < 0) continue;
        if (!slot.done) return false;
        *answer = slot.answer;
        if (reply) reply->swap(slot.reply);
        slot = NetSlot{};
        return true;
    }
    *answer = NetAnswer{};
    snprintf(answer->error, sizeof answer->error, "no such ask");
    return true;
}

bool NetTake(int ask, NetAnswer* answer) {
    std::lock_guard<std::mutex> lock(Guard);
    return TakeLocked(ask, answer);
}

// Waits at most ms for the answer, as NetTake; its text into *reply when asked.
static bool AwaitLocked(int ask, uint32_t ms, NetAnswer* answer, std::string* reply) {
    std::unique_lock<std::mutex> lock(Guard);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!TakeLocked(ask, answer, reply))
        if (Arrived.wait_until(lock, until) == std::cv_status::timeout)
            return TakeLocked(ask, answer, reply);
    return true;
}

bool NetAwait(int ask, uint32_t ms, NetAnswer* answer) {
    return AwaitLocked(ask, ms, answer, nullptr);
}

bool NetAwaitBody(int ask, uint32_t ms, NetAnswer* answer, char* body, size_t room, size_t* size) {
    std::string reply;
    *size = 0;
    if (!AwaitLocked(ask, ms, answer, &reply)) return false;
    if (reply.size() > room) {
        snprintf(answer->error, sizeof answer->error, "the answer is longer than a recording");
        answer->status = 0;
        return true;
    }
    memcpy(body, reply.data(), reply.size());
    *size = reply.size();
    return true;
}

bool NetAvailable() { return true; }
