// The server's answers: every route of the API and the page, away from the HTTP library, so that
// tests and the fuzzer call them straight.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_timer.h"
#include "app/keeping/script.h"
#include "server/limits.h"
#include "server/store.h"
#include "server/ticket.h"
#include "server/verifier.h"

constexpr size_t RecordingBytesMax = RecordingSentMax;  // the largest recording taken (1 MiB)
constexpr int64_t RunFramesMax = 2000000;               // the longest run replayed
constexpr int64_t TicketLifeMs = 86400000;              // an ordinary ticket is good for a day
constexpr int64_t ClockSlackMs = 60000;                 // how far servers' clocks may disagree
constexpr int64_t PageRows = 100;         // scores a page or an API call gives by default
constexpr int64_t ScoresLimitMax = 1000;  // ... and at most
constexpr char TableCacheControl[] = "public, max-age=5";  // a table may be a few seconds old
constexpr size_t RunDigestBytes = 32;  // of a run's digest, which a removed run is known by

// What every request may use.
struct ServerContext {
    Store* store = nullptr;          // the table
    Verifier* verifier = nullptr;    // plays the runs
    TicketKeys keys = {};            // signs the tickets
    bool paceCheck = true;           // a run may not come in sooner than it could have been played
    bool site = false;               // the web edition is served under /play/
    ClientLimits* limits = nullptr;  // what one client may ask a minute (null: no limit)
};

// A request, as the HTTP library parsed it.
struct ApiRequest {
    std::string method;                             // GET, POST, ...
    std::string path;                               // decoded, without the query
    std::multimap<std::string, std::string> query;  // decoded query parameters
    std::string body;                               // the body as it came
    int64_t nowMs = 0;                              // when it came in
    std::string peer;                               // the client's address, without its port
};

// An answer.
struct ApiResponse {
    int status = 200;                                          // HTTP status
    std::string type = "application/json";                     // Content-Type
    std::string body;                                          // the body
    std::vector<std::pair<std::string, std::string>> headers;  // more headers
};

ApiResponse HandleRequest(ServerContext& context, const ApiRequest& request);

// A route of the API and the page: its path (every path it begins when it ends in '/'), its name
// in the metrics, whether it is asked by POST (else GET or HEAD), whether its answers are kept.
struct RouteInfo {
    const char* path;  // "/api/scores" ...
    const char* name;  // "/api/runs/:id" ...
    bool post;         // a POST's, else a GET's
    bool kept;         // its answers to a GET are kept and answered again from memory
};
const RouteInfo* FindRoute(const std::string& path);  // null: nothing is there

// The digest of a recording's run (its seed, rules and input); false when it is no recording.
bool RecordingDigest(const std::string& body, std::string* digest);

// The checks of a ticket's text at nowMs: "" when it may be redeemed, else the answer.
ApiResponse TicketProblem(const ServerContext& context, const std::string& text, int64_t nowMs,
                          Ticket* ticket, std::string* mac);
