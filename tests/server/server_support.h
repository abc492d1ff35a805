// What the server's tests share: tickets minted with a server's secret, the recordings they send,
// murko-server processes on 127.0.0.1, and a PostgreSQL server of their own.
#pragma once

#include <httplib.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/keeping/script.h"
#include "server/ticket.h"
#include "tests/test_support.h"

extern char** environ;

constexpr int64_t HourMs = 3600000;  // a ticket this old passes the pace check of every run here

// A ticket for seed, signed with the secret in secretFile, issued at issuedMs.
inline std::string Mint(const fs::path& secretFile, uint32_t seed, int64_t issuedMs,
                        bool daily = false, int rules = RulesVersion) {
    TicketKeys keys;
    std::string error;
    EXPECT_TRUE(LoadSecret(secretFile, &keys, &error)) << error;
    Ticket ticket = NewTicket(seed, issuedMs, daily, DayOf(issuedMs));
    ticket.rules = rules;
    return SignTicket(keys, ticket);
}

// The pinned rules-1 run (seed 2): "A@ #" enters 126 at frame 6022 on level 1.
inline std::string NamedRun() { return ReadFile(MURKO_SOURCE_DIR "/tests/rules/1.rec"); }

// The pinned run cut before its name is typed: it reaches no name entry.
inline std::string NamelessRun() { return NamedRun().substr(0, NamedRun().find("6020 type 13")); }

// The same run going on to a second game and a second name entry (135, frame 13352; the name is
// typed before the entry opens, so it stays empty).
inline std::string TwoNamesRun() {
    std::string text = NamedRun() + "6030 tap 100 300\n6040 tap 100 200\n6050 tap 100 40\n";
    for (int f = 6100; f <= 13350; f += 100)
        text += std::to_string(f) + " type 66\n" + std::to_string(f + 50) + " tap 100 300\n";
    return text;
}

// What makes a client's sockets come from another address of the loopback (another player's).
inline std::function<void(int)> BindTo(const std::string& from) {
    return [from](int fd) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &address.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    };
}

// A murko-server on 127.0.0.1 and a free port, its stderr in FOLDER/NAME.log, its replays in
// FOLDER; stopped with the object unless stopped before.
struct ServerProcess {
    pid_t pid = -1;  // the server, -1 once it has ended
    int port = 0;    // where it listens
    fs::path log;    // its stderr

    ServerProcess(const fs::path& folder, const std::string& args, const std::string& env = "",
                  const std::string& name = "server")
        : log(folder / (name + ".log")) {
        std::string command = "TMPDIR='" + folder.string() + "' " + env + " exec" +
                              " '" MURKO_SERVER_EXECUTABLE
                              "' --listen 127.0.0.1:0 --config none "
                              "--seeds-per-minute 0 --runs-per-minute 0 " +
                              args + " 2>>'" + log.string() + "'";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
        for (int i = 0; i < 400 && !port; i++) {  // up to 20 s (the sanitizers start slowly)
            const std::string said = ReadFile(log);
            const size_t at = said.rfind("127.0.0.1:");
            if (at != std::string::npos && said.find('/', at) != std::string::npos)
                port = std::stoi(said.substr(at + 10));
            else if (Ended())
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~ServerProcess() { Stop(SIGTERM); }
    bool Ended() {
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) pid = -1;
        return pid < 0;
    }
    int Stop(int signal) {  // the exit status
        int status = 0;
        if (pid > 0 && kill(pid, signal) == 0 && waitpid(pid, &status, 0) == pid) pid = -1;
        return status;
    }
    std::vector<pid_t> Replays() const {  // its children: the replays playing now
        std::vector<pid_t> children;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string stat = ReadFile(entry.path() / "stat");
            const size_t end = stat.rfind(')');
            int parent = 0;
            if (end != stat.npos && sscanf(stat.c_str() + end + 2, "%*c %d", &parent) == 1 &&
                parent == pid)
                children.push_back(pid_t(std::stoi(entry.path().filename().string())));
        }
        return children;
    }
    // POSTs a run with its ticket; the answer's status, -1 when none came.
    int Send(const std::string& ticket, const std::string& body) const {
        auto answer = Client().Post("/api/runs?ticket=" + ticket, body, "text/plain");
        return answer ? answer->status : -1;
    }
    // A client, from 127.0.0.1 or from another address of the loopback (another player's).
    httplib::Client Client(const std::string& from = "") const {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120);
        if (!from.empty()) client.set_socket_options(BindTo(from));
        return client;
    }
};

// Waits up to 30 s for done(), looking every 20 ms.
template <typename Done>
bool WaitUntil(Done done) {
    for (int i = 0; i < 1500 && !done(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

// murko-server run with args (no configuration file) to its end: its exit status; out gets what
// it printed.
inline int ServerCommand(const std::string& args, std::string* out) {
    return Shell("'" MURKO_SERVER_EXECUTABLE "' --config none " + args, out);
}

// The command of a PostgreSQL program; as the "postgres" user when the tests run as root (CI),
// since PostgreSQL refuses to run as root.
inline std::string PostgresCommand(const std::string& program, const std::string& args) {
    const std::string bin = "/usr/lib/postgresql/15/bin/" + program + " " + args;
    return geteuid() == 0 ? "runuser -u postgres -- " + bin : bin;
}

// A PostgreSQL server of its own in a temporary folder, on a free port of 127.0.0.1, user murko.
struct PostgresServer {
    fs::path folder;       // its cluster and its socket
    int port = 0;          // where it listens
    bool started = false;  // initdb and the first start went well

    explicit PostgresServer(const fs::path& parent) : folder(parent / "pg") {
        fs::create_directories(folder);
        if (geteuid() == 0) {
            fs::permissions(parent, fs::perms::all);  // the postgres user reaches its folder
            const passwd* postgres = getpwnam("postgres");
            if (postgres) chown(folder.c_str(), postgres->pw_uid, postgres->pw_gid);
        }
        port = FreePort();
        std::string out;
        started =
            Shell(PostgresCommand("initdb", "-A trust -U murko -E UTF8 -D " + Data()), &out) == 0;
        EXPECT_TRUE(started) << out;
        started = started && Control("start") == 0;
    }
    ~PostgresServer() { Control("stop -m immediate"); }
    std::string Data() const { return "'" + (folder / "data").string() + "'"; }
    int Control(const std::string& what) {
        std::string out;
        const std::string options = "\"-p " + std::to_string(port) + " -k " + folder.string() +
                                    " -c listen_addresses=127.0.0.1\"";
        int code = Shell(PostgresCommand("pg_ctl", what + " -w -s -D " + Data() + " -o " + options +
                                                       " -l " + (folder / "log").string()),
                         &out);
        EXPECT_TRUE(code == 0 || what.rfind("stop", 0) == 0) << out;
        return code;
    }
    std::string Url() const {
        return "postgresql://murko@127.0.0.1:" + std::to_string(port) + "/postgres";
    }
    static int FreePort() {  // a port nobody listens on now
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), size);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        close(fd);
        return ntohs(address.sin_port);
    }
};
