// The network, away from the game's thread: asks of the world table's server and their answers.
// The desktop asks through libcurl on a thread of its own, the browser through the page's fetch;
// the game only starts an ask and looks, between two frames, whether its answer has come.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int NetTicketMax = 128;      // room for a ticket (core/ticket.h: TicketChars)
constexpr int NetTextMax = 200;        // characters of a refusal's words kept
constexpr uint32_t NetWaitMs = 10000;  // an ask unanswered this long has failed

// What the game asks of the server.
enum NetAsk {
    NetAskSeed,       // POST /api/seeds: a fresh seed and its ticket
    NetAskDaily,      // GET /api/daily: today's seed and its ticket
    NetAskRun,        // POST /api/runs?ticket=T: a run's recording, to be proven and placed
    NetAskRecording,  // GET /api/runs/ID: a stored run's recording (the ticket names ID)
};
constexpr size_t NetRecordingMax = 2 << 20;  // bytes of a recording's answer kept at most

// An answer: what the server said, or that it said nothing.
struct NetAnswer {
    int status;                 // HTTP status; 0 when no answer came (away, too slow, no network)
    uint32_t seed;              // a seed's, or the day's
    char ticket[NetTicketMax];  // ... and its ticket ("" when none came)
    char day[12];               // the day, "YYYY-MM-DD", of a daily seed or a daily run's table
    int64_t rank;               // where a run's (first) name stands in its table, from 1
    int64_t total;              // names in that table
    char error[NetTextMax];     // the server's words for a refusal, or what went wrong on the way
    bool nameTaken;             // a run refused (409) for a name another player's key claimed
};

// Starts an ask of server (its address, "http://host:port" with no '/' at the end); a run's
// recording (size bytes at body), ticket and signature (proof: "key=HEX&sig=HEX", or "" for an
// unsigned run; the browser's page signs a run itself, with its own key, and takes none) are
// copied. The ask's number, or -1 when it cannot
// be made (too many under way, or no network in this build).
int NetStart(NetAsk ask, const char* server, const char* ticket, const char* proof,
             const char* body, size_t size);

// True once the answer to ask has come (or the ask failed), filled in; the ask is then over.
bool NetTake(int ask, NetAnswer* answer);

// Waits at most ms for the answer, as NetTake. A host that cannot wait (the browser, whose answers
// come between its own frames) only looks.
bool NetAwait(int ask, uint32_t ms, NetAnswer* answer);

// As NetAwait, and the answer's own bytes (a recording's text) into body (room bytes at most: a
// longer answer fails), *size of them.
bool NetAwaitBody(int ask, uint32_t ms, NetAnswer* answer, char* body, size_t room, size_t* size);

bool NetAvailable();  // this build can reach a server at all
