// The asks of the world table's server under way, for libcurl's and WinHTTP's networks: where each
// goes, the answers read by nlohmann-json, and the game's side of taking them.
#include "platform/net_asks.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

using Json = nlohmann::json;

// Made on first use and never destroyed, so the table outlives static objects torn down at exit.
NetAsks& Asks() {
    static NetAsks* const asks = new NetAsks;
    return *asks;
}

// text with every byte but letters, digits and "-._~" as %XX, as a query's value.
static std::string Escaped(const char* text) {
    // Each escaped byte becomes two hex digits, high half first: a space (0x20) gives "%20", '/'
    // (0x2F) gives "%2F".
    static const char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* c = text; *c; c++) {
        const unsigned char b = static_cast<unsigned char>(*c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            strchr("-._~", b)) {
            out += char(b);
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    return out;
}

// Seed and daily ignore ticket and proof; a recording puts the ticket into the path unescaped; any
// other ask escapes the ticket into the query and appends proof as it stands.
static std::string Address(NetAsk ask, const char* server, const char* ticket, const char* proof) {
    if (ask == NetAskSeed) return std::string(server) + "/api/seeds";
    if (ask == NetAskDaily) return std::string(server) + "/api/daily";
    if (ask == NetAskRecording) return std::string(server) + "/api/runs/" + ticket;
    std::string url = std::string(server) + "/api/runs?ticket=" + Escaped(ticket);
    if (proof && proof[0]) url += std::string("&") + proof;  // hex digits: nothing to escape
    return url;
}

// A missing key, or a value that is not an integer (a float, a string), reads as 0.
static int64_t Number(const Json& json, const char* name) {
    auto at = json.find(name);
    return at != json.end() && at->is_number_integer() ? at->get<int64_t>() : 0;
}

// Leaves out untouched when the key is missing or not a string; snprintf cuts longer text to room
// - 1 bytes.
static void Text(const Json& json, const char* name, char* out, size_t room) {
    auto at = json.find(name);
    if (at != json.end() && at->is_string())
        snprintf(out, room, "%s", at->get_ref<const std::string&>().c_str());
}

static void Tell(NetSlot& slot) {
    // Done is set before the notify, so a woken waiter's TakeLocked finds it.
    slot.done = true;
    Asks().arrived.notify_all();
}

// What the server said, into slot's answer.
static void ReadAnswer(NetSlot& slot, long status) {
    NetAnswer& a = slot.answer;
    // Cleared first so fields absent from the JSON read as zero or empty.
    a = NetAnswer{};
    a.status = int(status);
    // A recording's 200 reply is the recording itself, left in slot.reply for NetAwaitBody, not
    // parsed.
    if (slot.text && status == 200) return;
    // With exceptions off, bad text parses to a discarded value, which fails is_object below
    // instead of throwing.
    Json json = Json::parse(slot.reply, nullptr, false);
    // An array answer stands for its first element.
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
    // Read after "day", so "daily" wins when both are present.
    Text(json, "daily", a.day, sizeof a.day);
    Text(json, "error", a.error, sizeof a.error);
    // Only the boolean true counts; "true" as a string or 1 does not.
    a.nameTaken = json.contains("name_taken") && json["name_taken"] == true;
}

void NetAnswered(NetSlot& slot, long status) {
    ReadAnswer(slot, status);
    Tell(slot);
}

void NetFailed(NetSlot& slot, const char* why) {
    slot.answer = NetAnswer{};
    snprintf(slot.answer.error, sizeof slot.answer.error, "%s", why);
    Tell(slot);
}

int NetStart(NetAsk ask, const char* server, const char* ticket, const char* proof,
             const char* body, size_t size) {
    NetAsks& asks = Asks();
    std::lock_guard<std::mutex> lock(asks.guard);
    if (!NetBegin()) return -1;
    // A free slot has a negative number; with all slots busy the ask is refused with -1.
    for (NetSlot& slot : asks.table) {
        if (slot.number >= 0) continue;
        slot = NetSlot{};
        // The mask keeps numbers non-negative, so a live slot never looks free; 0x40000000 maps
        // back to 0, so numbers repeat after 2^30 asks.
        slot.number = asks.nextNumber++ & 0x3FFFFFFF;
        slot.url = Address(ask, server, ticket, proof);
        // Daily and recording are fetched; seed and run are posted, and only a run carries a body.
        slot.post = ask != NetAskDaily && ask != NetAskRecording;
        slot.text = ask == NetAskRecording;
        slot.room = slot.text ? NetRecordingMax + 1 : NetReplyBytesMax;
        if (ask == NetAskRun) slot.body.assign(body, size);
        // Called under the guard, after the slot is fully filled.
        NetWake();
        return slot.number;
    }
    return -1;
}

// The answer of a slot that is done (its text into *reply, when asked), its slot freed; false
// while it is under way.
static bool TakeLocked(int ask, NetAnswer* answer, std::string* reply = nullptr) {
    for (NetSlot& slot : Asks().table) {
        // A negative ask never matches, since free slots hold negative numbers too.
        if (slot.number != ask || ask < 0) continue;
        if (!slot.done) return false;
        *answer = slot.answer;
        if (reply) reply->swap(slot.reply);
        // Reset frees the slot for NetStart.
        slot = NetSlot{};
        return true;
    }
    *answer = NetAnswer{};
    snprintf(answer->error, sizeof answer->error, "no such ask");
    return true;
}

bool NetTake(int ask, NetAnswer* answer) {
    std::lock_guard<std::mutex> lock(Asks().guard);
    return TakeLocked(ask, answer);
}

// Waits at most ms for the answer, as NetTake; its text into *reply when asked.
static bool AwaitLocked(int ask, uint32_t ms, NetAnswer* answer, std::string* reply) {
    std::unique_lock<std::mutex> lock(Asks().guard);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Loops over spurious wakeups; on timeout it tries one last take before giving up.
    while (!TakeLocked(ask, answer, reply))
        if (Asks().arrived.wait_until(lock, until) == std::cv_status::timeout)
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
    // Too long for room: status 0 and an error, body left untouched, yet true since the ask is
    // done.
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
