// What one client may ask a minute: seeds and runs, each a bucket that fills again steadily.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// The kinds of request a client is limited in.
enum LimitKind {
    LimitSeeds,  // POST /api/seeds and GET /api/daily: tickets given out
    LimitRuns,   // POST /api/runs: runs sent
    LimitKinds,  // their number
};

// Per client (ClientOf its address), for each kind, up to perMinute requests at once, then one
// every 60 / perMinute s. Safe from many threads.
class ClientLimits {
public:
    ClientLimits(int seedsPerMinute, int runsPerMinute)
        : perMinute_{seedsPerMinute, runsPerMinute} {}
    // Takes one request of kind for address at nowMs: 0 when it may be answered, else the seconds
    // until it may (for Retry-After).
    int Take(LimitKind kind, const std::string& address, int64_t nowMs);
    int PerMinute(LimitKind kind) const { return perMinute_[kind]; }

private:
    // A client's buckets.
    struct Buckets {
        double level[LimitKinds] = {};  // requests taken and not yet run out, per kind
        int64_t lastMs = 0;             // when they were last brought up to date
    };
    void Forget(int64_t nowMs);
    int perMinute_[LimitKinds];               // each kind's limit (0: none)
    std::mutex mutex_;                        // guards the rest
    std::map<std::string, Buckets> clients_;  // the clients seen in the last minute
    int64_t forgotMs_ = 0;                    // when idle clients were last forgotten
};
