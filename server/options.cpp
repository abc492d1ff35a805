// murko-server's command line: its options, their defaults and --help.
#include "server/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef MURKO_VERSION
#define MURKO_VERSION "0.0"
#endif

static const char Usage[] =
    "usage: murko-server [options]\n"
    "The world table of Murko-Dog: every score proven by replaying its run.\n"
    "  --listen HOST:PORT    address to listen on (default 127.0.0.1:8080; port 0: any)\n"
    "  --database URL        sqlite:PATH (default: murko-scores.db in the data folder,\n"
    "                        $XDG_DATA_HOME/murko/) or postgresql://USER@HOST/DB\n"
    "  --site DIR            serve the web edition (build-web/site) under /play/\n"
    "  --workers N           replays at once (default: one a core)\n"
    "  --queue N             replays that may wait for a worker (default: 4 a worker)\n"
    "  --secret-file FILE    the key tickets are signed with (default: murko-server.secret in\n"
    "                        the data folder; made, readable by its owner alone, if missing)\n"
    "  --pace-check on|off   refuse runs that came in sooner than they could have been\n"
    "                        played (default on; off for tests and old runs)\n"
    "  --trust-proxy on|off  behind a reverse proxy on this machine: a client is the last\n"
    "                        address of X-Forwarded-For (default off)\n"
    "  --issue-ticket SEED   print a ticket for SEED, signed with the secret, and exit (a\n"
    "                        tournament's: murko --ticket T plays it, once)\n"
    "  --help, --version\n";

static int Fail(const char* what, const char* value) {
    fprintf(stderr, "murko-server: %s%s\n%s", what, value, Usage);
    return 2;
}

bool ParseListen(const std::string& text, std::string* host, int* port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string name = text.substr(0, colon), number = text.substr(colon + 1);
    if (name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name.empty() || number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) > 65535)
        return false;
    *host = name;
    *port = std::stoi(number);
    return true;
}

// A whole number from low to high.
static bool Count(const char* text, int low, int high, int* out) {
    if (!*text || strlen(text) > 6 || strspn(text, "0123456789") != strlen(text)) return false;
    *out = atoi(text);
    return *out >= low && *out <= high;
}

// One option that takes a value.
static int TakeValue(const char* option, const char* value, ServerOptions* o) {
    if (!strcmp(option, "--listen"))
        return ParseListen(value, &o->host, &o->port) ? -1
                                                      : Fail("bad --listen HOST:PORT: ", value);
    if (!strcmp(option, "--workers"))
        return Count(value, 1, 256, &o->workers) ? -1 : Fail("bad --workers (1 to 256): ", value);
    if (!strcmp(option, "--queue"))
        return Count(value, 0, 100000, &o->queue) ? -1 : Fail("bad --queue (0 to 100000): ", value);
    if (!strcmp(option, "--issue-ticket")) {
        bool digits = *value && strlen(value) <= 10 && strspn(value, "0123456789") == strlen(value);
        o->issueSeed = digits ? strtoll(value, nullptr, 10) : -1;
        return o->issueSeed >= 0 && o->issueSeed <= 4294967295LL
                   ? -1
                   : Fail("bad --issue-ticket (a seed, 0 to 4294967295): ", value);
    }
    for (auto [name, flag] :
         {std::pair{"--pace-check", &o->paceCheck}, std::pair{"--trust-proxy", &o->trustProxy}}) {
        if (strcmp(option, name)) continue;
        if (strcmp(value, "on") && strcmp(value, "off"))
            return Fail((std::string(name) + " is on or off: ").c_str(), value);
        *flag = !strcmp(value, "on");
        return -1;
    }
    std::string* text = !strcmp(option, "--database")      ? &o->database
                        : !strcmp(option, "--site")        ? &o->site
                        : !strcmp(option, "--secret-file") ? &o->secretFile
                                                           : nullptr;
    if (!text) return Fail("unknown option ", option);
    if (!*value) return Fail("empty value for ", option);
    *text = value;
    return -1;
}

int ParseServerOptions(int argc, char** argv, ServerOptions* options) {
    *options = ServerOptions{};
    for (int i = 1; i < argc; i += 2) {  // every option but --help and --version takes a value
        if (!strcmp(argv[i], "--help")) {
            fputs(Usage, stdout);
            return 0;
        }
        if (!strcmp(argv[i], "--version")) {
            printf("murko-server %s\n", MURKO_VERSION);
            return 0;
        }
        if (strncmp(argv[i], "--", 2) != 0) return Fail("unexpected ", argv[i]);
        if (i + 1 >= argc) return Fail("missing value for ", argv[i]);
        int code = TakeValue(argv[i], argv[i + 1], options);
        if (code >= 0) return code;
    }
    return -1;
}
