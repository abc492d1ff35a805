// murko-server's command line.
#pragma once

#include <cstdint>
#include <string>

// What the command line asks for.
struct ServerOptions {
    std::string host = "127.0.0.1";  // --listen HOST:PORT: the address to listen on
    int port = 8080;                 // ... and the port (0: any free one, said on stderr)
    std::string database;            // --database URL: "" for the SQLite file in the data folder
    std::string site;                // --site DIR: the web edition, served under /play/
    int workers = 0;                 // --workers N: replays at once (0: one a core)
    int queue = -1;                  // --queue N: replays waiting for a worker (-1: 4 a worker)
    std::string secretFile;          // --secret-file FILE: "" for the one in the data folder
    bool paceCheck = true;           // --pace-check on|off
    bool trustProxy = false;         // --trust-proxy on|off: X-Forwarded-For names the client
    int64_t issueSeed = -1;          // --issue-ticket SEED: print a ticket for it (-1: serve)
};

// Parses argv; -1 to go on, else the exit code (0 after --help or --version, 2 after a usage
// error, told on stderr).
int ParseServerOptions(int argc, char** argv, ServerOptions* options);
bool ParseListen(const std::string& text, std::string* host, int* port);  // HOST:PORT, [V6]:PORT
