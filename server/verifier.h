// The verifier: each run is played again by the game itself, headless, in a child process with
// limits on time, memory and frames; a pool of workers and a bounded queue in front of it, which
// takes at most two runs of one client and one of one ticket at once, and a stop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"

// Built with AddressSanitizer: the replays get no memory limit and more time, and the tests that
// time the server give it more too.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;  // ASan reserves terabytes: no memory limit, slower frames
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// How a replay ended.
enum ReplayOutcome {
    ReplayDone,       // played to its end: the entries are what it entered
    ReplayBusy,       // every worker busy and the queue full: nothing was played
    ReplayLimits,     // stopped by its CPU time or memory limit
    ReplayRefused,    // the game would not play it (message says why)
    ReplayKilled,     // killed from outside, or out of wall-clock time: it may be sent again
    ReplayStopping,   // the server is stopping: not played, or stopped before its end
    ReplayUnstarted,  // the replay could not be started (message says why)
    ReplayFailed,     // the replay crashed or failed (message says why)
};

constexpr int ClientRunsMax = 2;  // runs of one client replayed or waiting at once

// What a replay came to.
struct ReplayResult {
    ReplayOutcome outcome = ReplayFailed;  // how it ended
    std::vector<ScoreEntry> entries;       // the names entered and their scores
    std::string message;                   // why, for the outcomes that are not ReplayDone
};

// Where and how the replays run.
struct VerifierSetup {
    std::string program;     // the program that plays them (murko-server itself)
    std::string dataFolder;  // the folder holding the game's Graph/ and Sound/
    std::string workFolder;  // a private folder where each replay gets a folder of its own
    int workers = 1;         // replays at once
    int queue = 4;           // replays that may wait for a worker
};

class Verifier {
public:
    explicit Verifier(VerifierSetup setup) : setup_(std::move(setup)) {}
    // Plays recording (its text) for frames frames; waits for a worker, or is ReplayBusy at once.
    ReplayResult Replay(const std::string& recording, int64_t frames);
    int Waiting();  // replays waiting for a worker now
    // From now on every replay is ReplayStopping: new and waiting ones at once, running ones
    // when they have not ended graceMs from now (they are killed then). Returns at once.
    void Stop(int64_t graceMs);
    // Counts a run of the client at address; false (not counted) when it has ClientRunsMax on.
    bool Admit(const std::string& address);
    void Dismiss(const std::string& address);  // a run Admit counted was answered
    // Takes the ticket (its signature) for the caller's run: true at once when no run of it is on,
    // else once the run that is on left it unused; false, with that run's verdict, when it spent
    // it. Whoever took the ticket gives it up with Settle.
    bool Claim(const std::string& ticket, TicketUse* use, std::string* why);
    void Settle(const std::string& ticket, TicketUse use, const std::string& why);

private:
    // What became of a ticket taken by Claim, for the runs of it that wait.
    struct Verdict {
        bool settled = false;          // its run was answered
        TicketUse use = TicketUnused;  // what became of the ticket
        std::string why;               // the words of its refusal
    };
    using Clock = std::chrono::steady_clock;
    ReplayOutcome Enter();
    Clock::time_point KillAt();  // when Stop kills the running replays (the end of time before)
    void Leave();
    ReplayResult Play(const std::string& folder, const std::string& recording, int64_t frames);
    VerifierSetup setup_;           // what it was given
    std::mutex mutex_;              // guards the counts, the stop, the clients and the claims
    std::condition_variable free_;  // a worker became free
    int running_ = 0;               // replays playing
    int waiting_ = 0;               // replays waiting for a worker
    int64_t serial_ = 0;            // numbers the replay folders
    bool stopping_ = false;         // Stop was called
    Clock::time_point killAt_ = Clock::time_point::max();     // when Stop kills running replays
    std::map<std::string, int> clients_;                      // runs on of each client
    std::map<std::string, std::shared_ptr<Verdict>> claims_;  // tickets whose run is on
    std::condition_variable settled_;                         // a ticket was given up
};

// The replay's limits for a run of frames frames: wall-clock milliseconds and CPU seconds.
int64_t ReplayTimeLimitMs(int64_t frames);
// Whom a client's requests are counted against: its address, or the /64 network of an IPv6 one
// (what one subscriber is given).
std::string ClientOf(const std::string& address);

// The child: "PROGRAM --replay-child CPU_SECONDS MEMORY_MIB -- GAME ARGUMENTS" sets its limits
// and runs the game's shell on the arguments; its exit code.
int ReplayChildMain(int argc, char** argv);

// Parses the lines --entered-names writes; false when one is not of that form.
bool ParseEnteredNames(const std::string& text, std::vector<ScoreEntry>* entries);
