// The verifier: replays in child processes, at most so many at once, the rest waiting in a queue;
// the runs each client and each ticket have on; the stop.
#include "server/verifier.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "platform/host.h"

extern char** environ;

constexpr int64_t ReplayBaseMs = 10000;          // every replay's time, start-up included
constexpr int64_t ReplayFramesPerSecond = 4000;  // the slowest pace a replay is allowed
constexpr int64_t SanitizedSlowdown = 10;        // ... ten times slower under the sanitizers
constexpr int ReplayMemoryMiB = 1024;            // address space of a replay
constexpr int ReplayFileBytes = 1 << 20;         // largest file a replay may write
constexpr int ReplayWaitStepMs = 2;              // how often a replay is looked at without pidfd
constexpr int ReplayLookMs = 200;                // ... and at most this long apart with pidfd

namespace fs = std::filesystem;

int64_t ReplayTimeLimitMs(int64_t frames) {
    int64_t ms = ReplayBaseMs + frames * 1000 / ReplayFramesPerSecond;
    return Sanitized ? ms * SanitizedSlowdown : ms;
}

// --- The pool: at most workers replays at once, at most queue more waiting ---

// ReplayDone when a worker took the replay, else why none will.
ReplayOutcome Verifier::Enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) return ReplayStopping;
    if (running_ >= setup_.workers && waiting_ >= setup_.queue) return ReplayBusy;
    waiting_++;
    free_.wait(lock, [&] { return running_ < setup_.workers || stopping_; });
    waiting_--;
    if (stopping_) return ReplayStopping;
    running_++;
    return ReplayDone;
}

void Verifier::Leave() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_--;
    }
    free_.notify_one();
}

int Verifier::Waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

void Verifier::Stop(int64_t graceMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopping_) killAt_ = Clock::now() + std::chrono::milliseconds(graceMs);
        stopping_ = true;
    }
    free_.notify_all();
}

Verifier::Clock::time_point Verifier::KillAt() {
    std::lock_guard<std::mutex> lock(mutex_);
    return killAt_;
}

ReplayResult Verifier::Replay(const std::string& recording, int64_t frames) {
    ReplayOutcome entered = Enter();
    if (entered == ReplayBusy)
        return {ReplayBusy, {}, "every worker is busy and the queue is full"};
    if (entered == ReplayStopping) return {ReplayStopping, {}, "the server is stopping"};
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        folder = setup_.workFolder + "/run" + std::to_string(++serial_);
    }
    ReplayResult result = Play(folder, recording, frames);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    Leave();
    return result;
}

// --- The clients and their tickets ---

std::string ClientOf(const std::string& address) {
    in6_addr bytes;
    if (inet_pton(AF_INET6, address.c_str(), &bytes) != 1 || IN6_IS_ADDR_V4MAPPED(&bytes))
        return address;
    memset(bytes.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, &bytes, text, sizeof text);
    return std::string(text) + "/64";
}

bool Verifier::Admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    int& runs = clients_[ClientOf(address)];
    if (runs >= ClientRunsMax) return false;
    runs++;
    return true;
}

void Verifier::Dismiss(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto at = clients_.find(ClientOf(address));
    if (at != clients_.end() && --at->second <= 0) clients_.erase(at);
}

bool Verifier::Claim(const std::string& ticket, TicketUse* use, std::string* why) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto at = claims_.find(ticket); at != claims_.end(); at = claims_.find(ticket)) {
        std::shared_ptr<Verdict> verdict = at->second;
        settled_.wait(lock, [&] { return verdict->settled; });
        if (verdict->use != TicketUnused) {
            *use = verdict->use;
            *why = verdict->why;
            return false;
        }
    }
    claims_[ticket] = std::make_shared<Verdict>();
    return true;
}

void Verifier::Settle(const std::string& ticket, TicketUse use, const std::string& why) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto at = claims_.find(ticket);
        if (at == claims_.end()) return;
        *at->second = {true, use, why};
        claims_.erase(at);
    }
    settled_.notify_all();
}

// --- One replay ---

// The replay's folder: the recording, and the game's data linked in; its score file and its
// report stay there, away from every player's.
static bool MakeReplayFolder(const VerifierSetup& setup, const std::string& folder,
                             const std::string& recording) {
    std::error_code error;
    if (!fs::create_directory(folder, error)) return false;
    for (const char* sub : {"Graph", "Sound"}) {
        fs::create_directory_symlink(setup.dataFolder + "/" + sub, folder + "/" + sub, error);
        if (error) return false;
    }
    std::ofstream out(folder + "/run.rec", std::ios::binary);
    out << recording;
    out.close();
    return bool(out);
}

// The game's command line for a replay in folder.
static std::vector<std::string> ReplayArguments(const VerifierSetup& setup,
                                                const std::string& folder, int64_t frames) {
    int64_t cpu = (ReplayTimeLimitMs(frames) + 999) / 1000;
    return {setup.program,
            "--replay-child",
            std::to_string(cpu),
            std::to_string(ReplayMemoryMiB),
            "--",
            "murko",
            "--headless",
            "--audio",
            "nosound",
            "--mute",
            "--no-resume",
            "--data",
            folder,
            "--play",
            folder + "/run.rec",
            "--frames",
            std::to_string(frames),
            "--entered-names",
            folder + "/names"};
}

static pid_t Spawn(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // no player's connection goes along
    posix_spawnattr_t attributes;  // the server's blocked and ignored signals are not the game's
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child until deadline() (which may move) has passed; true when it ended (status
// filled).
template <typename Deadline>
static bool WaitFor(pid_t pid, Deadline deadline, int* status) {
    using Clock = std::chrono::steady_clock;
    int fd = int(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        pid_t got = waitpid(pid, status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) break;
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline() - Clock::now());
        if (left.count() <= 0) {
            if (fd >= 0) close(fd);
            return false;
        }
        if (fd >= 0) {
            pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, int(left.count() < ReplayLookMs ? left.count() : ReplayLookMs));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(ReplayWaitStepMs));
        }
    }
    if (fd >= 0) close(fd);
    return true;
}

// The first line the game said on stderr, for a message.
static std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line.substr(0, 300);
}

// What the child's end means.
static ReplayResult Judge(int status, const std::string& folder) {
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        if (signal == SIGXCPU) return {ReplayLimits, {}, "the replay ran out of its time"};
        if (signal == SIGKILL) return {ReplayKilled, {}, "the replay was stopped from outside"};
        return {ReplayFailed, {}, "the replay crashed (signal " + std::to_string(signal) + ")"};
    }
    int code = WEXITSTATUS(status);
    if (code == 2) return {ReplayRefused, {}, FirstLine(folder + "/err")};
    if (code != 0)
        return {ReplayFailed, {}, "the replay failed (exit " + std::to_string(code) + ")"};
    std::ifstream in(folder + "/names", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ReplayResult result = {ReplayDone, {}, ""};
    if (!ParseEnteredNames(text.str(), &result.entries))
        return {ReplayFailed, {}, "the replay's report is unreadable"};
    return result;
}

ReplayResult Verifier::Play(const std::string& folder, const std::string& recording,
                            int64_t frames) {
    if (!MakeReplayFolder(setup_, folder, recording))
        return {ReplayUnstarted, {}, "cannot prepare the replay: " + std::string(strerror(errno))};
    pid_t pid = Spawn(ReplayArguments(setup_, folder, frames), folder);
    if (pid < 0) return {ReplayUnstarted, {}, "cannot start the replay"};
    int status = 0;
    const auto limit = Clock::now() + std::chrono::milliseconds(ReplayTimeLimitMs(frames));
    if (!WaitFor(
            pid, [&] { return std::min(limit, KillAt()); }, &status)) {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (KillAt() < limit) return {ReplayStopping, {}, "the server is stopping"};
        // Its CPU time (SIGXCPU, above) is the run's own limit; a replay still playing when the
        // wall clock runs out was slowed by a busy server, so its ticket stays good.
        return {ReplayKilled, {}, "the server was too busy to finish the replay in time"};
    }
    return Judge(status, folder);
}

// --- The lines of --entered-names: "FRAME LEVEL SCORE NAME" ---

bool ParseEnteredNames(const std::string& text, std::vector<ScoreEntry>* entries) {
    std::istringstream lines(text);
    entries->clear();
    for (std::string line; std::getline(lines, line);) {
        long long frame = 0;
        int level = 0, score = 0, used = -1;
        if (sscanf(line.c_str(), "%lld %d %d%n", &frame, &level, &score, &used) != 3 || used < 0 ||
            line.size() < size_t(used) + 1 || line[size_t(used)] != ' ')
            return false;
        ScoreEntry e = {line.substr(size_t(used) + 1), score, level, frame};
        for (char c : e.name)
            if (c < 32 || c > 126) return false;
        if (e.name.size() > 10) return false;
        entries->push_back(e);
    }
    return true;
}

// --- The child ---

// Limits on the replay's own process: its time (SIGXCPU), address space, files and no core.
static void SetLimits(long cpuSeconds, long memoryMiB) {
    rlimit cpu = {rlim_t(cpuSeconds), rlim_t(cpuSeconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit file = {ReplayFileBytes, ReplayFileBytes};
    setrlimit(RLIMIT_FSIZE, &file);
    rlimit core = {0, 0};
    setrlimit(RLIMIT_CORE, &core);
    if (Sanitized) return;
    rlimit memory = {rlim_t(memoryMiB) << 20, rlim_t(memoryMiB) << 20};
    setrlimit(RLIMIT_AS, &memory);
}

int ReplayChildMain(int argc, char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a server that dies takes its replays along
    if (getppid() == 1) return 1;
    if (argc < 6 || strcmp(argv[4], "--") != 0) {
        fprintf(stderr, "murko-server: --replay-child is the server's own\n");
        return 1;
    }
    close_range(3, ~0U, 0);  // however it was started, it reads the recording holding nothing else
    SetLimits(atol(argv[2]), atol(argv[3]));
    int code = GameStart(argc - 5, argv + 5, HeadlessBackend());
    if (code >= 0) return code;
    while (GameStep()) GameRest();
    return GameStop();
}
