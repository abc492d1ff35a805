// The world table's benchmark client (bench/server.sh runs it): fills a table for the read load,
// then sends verified runs of a level-9 game of about 20,000 frames from many threads at once, and
// times one verification against the headless game playing the same recording alone; and holds
// slow and idle connections open while wrk measures the reads.
// Usage: murko_server_client fill FOLDER          the table (1,000 entries, 200 on today's daily)
//                                                 and the secret
//        murko_server_client runs FOLDER PORT N   N runs, from 2 threads a core; then the ratio
//        murko_server_client hold PORT SLOW IDLE SECONDS   SLOW connections sending a header a
//                                                 byte every 2 s, IDLE keep-alive connections
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"
#include "server/ticket.h"

extern char** environ;

constexpr int FillEntries = 1000;    // entries of the table the reads page through
constexpr int FillDaily = 200;       // ... and of today's daily table
constexpr int SlowStepS = 2;         // a slow connection sends a byte this often
constexpr uint32_t Level9Seed = 51;  // on level 9, this dog dies in frame 19,650 when left alone
constexpr int Level9Frames = 19652;  // ... and its name is entered in this one

using Clock = std::chrono::steady_clock;

// PLAY GAME, LEVEL 9, then an "A" typed and OK tapped every 100 frames until the name is entered.
static std::string Level9Run() {
    std::string text = "murko-recording 2\nrules 1\nseed " + std::to_string(Level9Seed) + "\n";
    for (int score = 100; score > 0; score -= 10)  // the default table, whatever a file holds
        text += "score " + std::to_string(score) + " 4d75726b6f2d446f67\n";
    text += "2 tap 100 200\n5 tap 100 300\n";
    for (int f = 100; f + 50 <= Level9Frames - 2; f += 100)
        text += std::to_string(f) + " type 65\n" + std::to_string(f + 50) + " tap 100 300\n";
    return text;
}

static int Fill(const std::string& folder) {
    std::string error;
    TicketKeys keys;
    std::unique_ptr<Store> store = OpenStore("sqlite:" + folder + "/db", &error);
    if (!store || !LoadSecret(folder + "/secret", &keys, &error)) {
        fprintf(stderr, "murko_server_client: %s\n", error.c_str());
        return 1;
    }
    const std::string today = DayText(DayOf(NowMs()));
    for (int i = 0; i < FillEntries + FillDaily; i++) {
        char id[17];
        snprintf(id, sizeof id, "%016x", i);
        NewRun run = {
            id, id, 1, 1, i < FillEntries ? "" : today, NowMs(), "murko-recording 2\nseed 1\n",
            {}, ""};
        run.entries.push_back({"Bench " + std::to_string(i % 1000), (i * 7919) % 5000, 9, 20000});
        std::vector<Placing> placings;
        if (store->AddRun(run, &placings) != StoreOk) return 1;
    }
    return 0;
}

// Seconds one verified run took, or -1 when it was not taken; sent from the loopback address
// from (each thread is another player: the server takes two runs of one address at once).
static double Send(const TicketKeys& keys, int port, const std::string& run,
                   const std::string& from) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(300);
    client.set_socket_options([from](int fd) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &address.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    });
    const std::string ticket = SignTicket(keys, NewTicket(Level9Seed, NowMs(), false, 0));
    const auto start = Clock::now();
    auto answer = client.Post("/api/runs?ticket=" + ticket, run, "text/plain");
    if (!answer || answer->status != 201) {
        fprintf(stderr, "murko_server_client: %s\n", answer ? answer->body.c_str() : "no answer");
        return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds the headless game took to play the recording alone, as a process of its own.
static double PlayAlone(const std::string& game, const std::string& folder) {
    const std::string frames = std::to_string(Level9Frames);
    const std::string recording = folder + "/level9.rec";
    const char* argv[] = {game.c_str(),   "--headless", "--audio",         "nosound",
                          "--no-resume",  "--play",     recording.c_str(), "--frames",
                          frames.c_str(), nullptr};
    const auto start = Clock::now();
    pid_t pid = -1;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

static int Runs(const std::string& folder, int port, int count, const std::string& game) {
    TicketKeys keys;
    std::string error;
    if (!LoadSecret(folder + "/secret", &keys, &error)) return 1;
    const std::string run = Level9Run();
    if (FILE* f = fopen((folder + "/level9.rec").c_str(), "w")) {
        fputs(run.c_str(), f);
        fclose(f);
    }
    const int cores = int(std::thread::hardware_concurrency());
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (int i = 0; i < 2 * cores; i++)
        clients.emplace_back([&, i] {
            while (next++ < count)
                if (Send(keys, port, run, "127.0.0." + std::to_string(2 + i)) < 0) failed++;
        });
    for (std::thread& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double alone = 1e9, verified = 1e9;
    for (int i = 0; i < 3; i++) {  // the best of three, each way
        alone = std::min(alone, PlayAlone(game, folder));
        verified = std::min(verified, Send(keys, port, run, "127.0.0.1"));
    }
    printf("runs %d failed %d seconds %.2f cores %d per_core %.3f\n", count, int(failed), seconds,
           cores, (count - failed) / seconds / cores);
    printf("alone %.3f verified %.3f ratio %.3f\n", alone, verified, alone / verified);
    return failed ? 1 : 0;
}

// --- Slow and idle connections ---

// A connection to 127.0.0.1:port under way (not waited for); -1 when none could be made.
static int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 &&
        errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closed fd; what it sent is read and thrown away.
static bool Closed(int fd) {
    char scratch[4096];
    for (;;) {
        const ssize_t n = recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0) continue;
        return n == 0 || (errno != EAGAIN && errno != ENOTCONN);
    }
}

// One connection held: made again whenever the server closes it. sent counts what went out.
struct Held {
    int fd = -1;      // the socket
    size_t sent = 0;  // bytes of its text sent
};

// Sends the next piece of text (all of it for an idle connection, a byte for a slow one).
static void Feed(Held* held, const std::string& text, size_t piece, int port, int* reopened) {
    if (held->fd >= 0 && Closed(held->fd)) {
        close(held->fd);
        held->fd = -1;
        (*reopened)++;
    }
    if (held->fd < 0) *held = {Connect(port), 0};
    if (held->fd < 0 || held->sent >= text.size()) return;
    const ssize_t n = send(held->fd, text.data() + held->sent,
                           std::min(piece, text.size() - held->sent), MSG_NOSIGNAL);
    if (n > 0) held->sent += size_t(n);
}

static int Hold(int port, int slow, int idle, int seconds) {
    rlimit limit = {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    const std::string idleText = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string slowText =
        "GET /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(1 << 16, 'a');
    std::vector<Held> slowOnes(static_cast<size_t>(slow)), idleOnes(static_cast<size_t>(idle));
    int reopened = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        for (Held& held : idleOnes) Feed(&held, idleText, idleText.size(), port, &reopened);
        for (Held& held : slowOnes) Feed(&held, slowText, 1, port, &reopened);
        std::this_thread::sleep_for(std::chrono::seconds(SlowStepS));
    }
    int open = 0;
    for (const auto* list : {&slowOnes, &idleOnes})
        for (const Held& held : *list) open += held.fd >= 0;
    printf("held %d slow and %d idle connections for %d s: %d open at the end, %d made again\n",
           slow, idle, seconds, open, reopened);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && !strcmp(argv[1], "fill")) return Fill(argv[2]);
    if (argc == 6 && !strcmp(argv[1], "runs"))
        return Runs(argv[2], atoi(argv[3]), atoi(argv[4]), argv[5]);
    if (argc == 6 && !strcmp(argv[1], "hold"))
        return Hold(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    fprintf(stderr,
            "usage: murko_server_client fill FOLDER | runs FOLDER PORT N GAME | hold PORT SLOW "
            "IDLE SECONDS\n");
    return 2;
}
