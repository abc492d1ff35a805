// murko-server's command line and its configuration file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr char DefaultConfigFile[] = "/etc/murko-server.conf";  // read at start when it exists
constexpr char LoopbackProxies[] = "loopback";  // a trusted proxy: any address of this machine

// What the configuration file and the command line ask for (the command line wins).
struct ServerOptions {
    std::string host = "127.0.0.1";  // --listen HOST:PORT: the address to listen on
    int port = 8080;                 // ... and the port (0: any free one, said on stderr)
    std::string database;            // --database URL: "" for the SQLite file in the data folder
    std::string site;                // --site DIR: the web edition, served under /play/
    int workers = 0;                 // --workers N: replays at once (0: one a core)
    int queue = -1;                  // --queue N: replays waiting for a worker (-1: 4 a worker)
    std::string secretFile;          // --secret-file FILE: "" for the one in the data folder
    bool paceCheck = true;           // --pace-check on|off
    std::vector<std::string> trustedProxies;  // --trusted-proxy ADDRESS: its X-Forwarded-For
    int seedsPerMinute = 60;         // --seeds-per-minute N: one client's seeds (0: no limit)
    int runsPerMinute = 20;          // --runs-per-minute N: one client's runs sent (0: no limit)
    bool logRequests = true;         // --log-requests on|off: a line a request on stderr
    bool metrics = false;            // --metrics: GET /metrics on the main address
    std::string metricsHost;         // --metrics-listen HOST:PORT: ... or on its own ("": none)
    int metricsPort = 0;             // ... its port
    std::string config;              // --config FILE: read first ("none": no file)
    bool checkConfig = false;        // --check-config: say what would be done, and exit
    int64_t issueSeed = -1;          // --issue-ticket SEED: print a ticket for it (-1: serve)
    std::vector<std::string> admin;  // admin COMMAND [ARG]: the moderator's command and its word
    std::string name;                // --name N: admin list's name
    std::string daily;               // --daily DAY: admin list's table
    std::string reason;              // --reason WORDS: admin remove's reason
    int limit = 100;                 // --limit N: admin list's lines at most
};

// Parses the configuration file, then argv; -1 to go on, else the exit code (0 after --help or
// --version, 2 after a usage error, told on stderr).
int ParseServerOptions(int argc, char** argv, ServerOptions* options);
bool ParseListen(const std::string& text, std::string* host, int* port);  // HOST:PORT, [V6]:PORT
