// What the desktop's networks (libcurl's, WinHTTP's) share: the asks under way and their answers
// (platform/network.h's calls), where each ask goes and how the server's answers read. Each
// network moves the asks on its own threads and fills their answers in.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "platform/network.h"

constexpr int NetSlots = 32;                // asks under way, or answered and not yet taken
constexpr size_t NetReplyBytesMax = 65536;  // an answer is a few hundred bytes; more is cut off

// One ask, from its start to the taking of its answer.
struct NetSlot {
    int number = -1;           // the ask's number; -1 for a free slot
    std::string url;           // where it goes
    std::string body;          // what it sends (a run's recording), or nothing
    bool post = false;         // POST rather than GET
    bool text = false;         // the answer is a recording's text, kept as it came (no JSON)
    size_t room = 0;           // bytes of the answer kept at most
    bool started = false;      // the network took it up
    void* transfer = nullptr;  // the network's own handle of it while under way, if it keeps one
    std::string reply;         // what came back
    bool done = false;         // its answer is in
    NetAnswer answer = {};     // ... and what it says
};

// The asks. Made at the first ask and never freed: a network's thread still waiting on a server
// when the program ends must find them there until it is ended.
struct NetAsks {
    std::mutex guard;                 // guards everything below
    std::condition_variable arrived;  // an answer came in
    NetSlot table[NetSlots];          // the asks
    int nextNumber = 0;               // the next ask's number
};
NetAsks& Asks();

// --- Each network's own half, called with the asks' guard held ---

bool NetBegin();  // at every ask: its threads run (started at the first); false when they cannot
void NetWake();   // an ask was added

// --- For the networks ---

// The server's answer (status: the HTTP status) into slot's: a seed's, a day's, a run's (the first
// name's, when it entered several), a refusal's words, or a recording's text as it came. Told.
void NetAnswered(NetSlot& slot, long status);
void NetFailed(NetSlot& slot, const char* why);  // the ask failed on the way, told why
