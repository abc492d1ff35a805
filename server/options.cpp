// murko-server's command line and configuration file: its options, their defaults and --help.
#include "server/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#ifndef MURKO_VERSION
// The version that --version prints when the build defines no MURKO_VERSION of its own.
#define MURKO_VERSION "0.0"
#endif

// Printed whole by --help, and after any usage error met on the command line. Fail leaves it out
// for errors found while reading the configuration file.
static const char Usage[] =
    "usage: murko-server [options]\n"
    "       murko-server [options] admin COMMAND ...\n"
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
    "  --trusted-proxy ADDRESS  a reverse proxy whose X-Forwarded-For names the client (its\n"
    "                        last address); again for more (--trust-proxy on: this machine's)\n"
    "  --seeds-per-minute N  seeds one client may ask a minute (default 60; 0: no limit)\n"
    "  --runs-per-minute N   runs one client may send a minute (default 20; 0: no limit)\n"
    "  --log-requests on|off  a line a request on stderr (default on; proofs are told anyway)\n"
    "  --metrics             answer GET /metrics (Prometheus) on the main address\n"
    "  --metrics-listen HOST:PORT  ... or on an address of its own\n"
    "  --config FILE         read options from FILE first, one \"name = value\" a line\n"
    "                        (default /etc/murko-server.conf when it exists; none: no file)\n"
    "  --check-config        read the options, open the database and the secret (making\n"
    "                        neither), say what would be done, and exit\n"
    "  --issue-ticket SEED   print a ticket for SEED, signed with the secret, and exit (a\n"
    "                        tournament's: murko --ticket T plays it, once)\n"
    "  --help, --version\n"
    "Moderation and backups, while servers run (see murko-server(6)):\n"
    "  admin list [--name N] [--daily DAY] [--limit N]   the newest entries\n"
    "  admin remove RUN-ID --reason WORDS   take a run off every table\n"
    "  admin restore RUN-ID                 put it back\n"
    "  admin hide-name NAME                 hide a name's entries, now and to come\n"
    "  admin release-name NAME              free a name from the key that claimed it\n"
    "  admin backup FILE                    a consistent copy of a SQLite table\n"
    "  admin restore-from FILE              put a copy back (no server running)\n";

// Fail reads this global to prefix its message. ReadConfig sets it around each line it hands to
// TakeValue and clears it afterwards, so command-line errors get no prefix and do get the usage.
static std::string ReadingAt;  // "FILE:LINE: " while the configuration file is read, else ""

// A usage error: told (where in the configuration file, or with the usage), exit code 2.
static int Fail(const char* what, const std::string& value) {
    // Always returns 2, so callers can pass its result straight on as the exit code.
    fprintf(stderr, "murko-server: %s%s%s\n%s", ReadingAt.c_str(), what, value.c_str(),
            ReadingAt.empty() ? Usage : "");
    return 2;
}

bool ParseListen(const std::string& text, std::string* host, int* port) {
    // The last colon splits host from port, so "[::1]:8080" gives name "[::1]" and number "8080".
    // A text that starts with ":" has no host and is refused.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string name = text.substr(0, colon), number = text.substr(colon + 1);
    // Brackets around an IPv6 host are stripped: "[::1]" becomes "::1".
    if (name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    // Checking for at most five digits before calling stoi keeps it from overflowing. "99999"
    // passes the digit test but fails the 65535 bound. Port 0 is accepted.
    if (name.empty() || number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) > 65535)
        return false;
    *host = name;
    *port = std::stoi(number);
    return true;
}

// A whole number from low to high.
static bool Count(const char* text, int low, int high, int* out) {
    // Only plain digits, at most six of them, are allowed, so atoi cannot overflow an int. Signs,
    // spaces and the empty string are refused. "0100" reads as 100.
    if (!*text || strlen(text) > 6 || strspn(text, "0123456789") != strlen(text)) return false;
    *out = atoi(text);
    return *out >= low && *out <= high;
}

// One whole-number option, or false when option is none of them.
static bool TakeCount(const char* option, const char* value, ServerOptions* o, int* code) {
    // Each whole-number option, its field in ServerOptions and its inclusive bounds. Adding a row
    // here is all a new count option needs.
    const struct {
        const char* name;
        int* field;
        int low, high;
    } counts[] = {
        {"--workers", &o->workers, 1, 256},
        {"--queue", &o->queue, 0, 100000},
        {"--seeds-per-minute", &o->seedsPerMinute, 0, 100000},
        {"--runs-per-minute", &o->runsPerMinute, 0, 100000},
        {"--limit", &o->limit, 1, 100000},
    };
    for (const auto& count : counts) {
        if (strcmp(option, count.name)) continue;
        // Count stores the parsed number in the field before the range check decides ok.
        const bool ok = Count(value, count.low, count.high, count.field);
        *code = ok ? -1
                   : Fail(("bad " + std::string(option) + " (" + std::to_string(count.low) +
                           " to " + std::to_string(count.high) + "): ")
                              .c_str(),
                          value);
        // Returning true means the option was recognised. The outcome goes through *code: -1 to go
        // on, or 2 with the message telling the allowed range.
        return true;
    }
    return false;
}

// An option that is on or off, or false when option is none of them.
static bool TakeSwitch(const char* option, const char* value, ServerOptions* o, int* code) {
    // --trust-proxy has no field of its own. Its "on" is turned into the LoopbackProxies entry
    // below, and "off" adds nothing.
    bool trust = false;
    const struct {
        const char* name;
        bool* flag;
    } switches[] = {{"--pace-check", &o->paceCheck},
                    {"--trust-proxy", &trust},
                    {"--metrics", &o->metrics},
                    {"--log-requests", &o->logRequests}};
    for (const auto& item : switches) {
        if (strcmp(option, item.name)) continue;
        // Only the exact words "on" and "off" are accepted. "On" and "yes" are refused.
        if (strcmp(value, "on") && strcmp(value, "off")) {
            *code = Fail((std::string(item.name) + " is on or off: ").c_str(), value);
            return true;
        }
        *item.flag = !strcmp(value, "on");
        // trust can only be true here when this item is --trust-proxy and its value is "on".
        if (trust) o->trustedProxies.push_back(LoopbackProxies);
        *code = -1;
        return true;
    }
    return false;
}

// One option that takes a value.
static int TakeValue(const char* option, const char* value, ServerOptions* o) {
    int code = -1;
    // Counts and switches are tried first, then the options with their own parsing, and last the
    // plain strings.
    if (TakeCount(option, value, o, &code) || TakeSwitch(option, value, o, &code)) return code;
    if (!strcmp(option, "--listen"))
        return ParseListen(value, &o->host, &o->port) ? -1
                                                      : Fail("bad --listen HOST:PORT: ", value);
    if (!strcmp(option, "--metrics-listen"))
        return ParseListen(value, &o->metricsHost, &o->metricsPort)
                   ? -1
                   : Fail("bad --metrics-listen HOST:PORT: ", value);
    if (!strcmp(option, "--issue-ticket")) {
        // Ten digits at most fit easily in a long long. "4294967296" is parsed and then refused by
        // the range check below. Anything that is not digits becomes -1 and is refused.
        bool digits = *value && strlen(value) <= 10 && strspn(value, "0123456789") == strlen(value);
        o->issueSeed = digits ? strtoll(value, nullptr, 10) : -1;
        return o->issueSeed >= 0 && o->issueSeed <= 4294967295LL
                   ? -1
                   : Fail("bad --issue-ticket (a seed, 0 to 4294967295): ", value);
    }
    // Unlike the other options, each --trusted-proxy adds one more address instead of replacing
    // the previous value.
    if (!strcmp(option, "--trusted-proxy")) {
        o->trustedProxies.push_back(value);
        return *value ? -1 : Fail("empty value for ", option);
    }
    // Each string option maps to its field. A name not listed here, or earlier in this function,
    // is an unknown option.
    std::string* text = !strcmp(option, "--database")      ? &o->database
                        : !strcmp(option, "--site")        ? &o->site
                        : !strcmp(option, "--secret-file") ? &o->secretFile
                        : !strcmp(option, "--config")      ? &o->config
                        : !strcmp(option, "--name")        ? &o->name
                        : !strcmp(option, "--daily")       ? &o->daily
                        : !strcmp(option, "--reason")      ? &o->reason
                                                           : nullptr;
    if (!text) return Fail("unknown option ", option);
    // Any empty value is refused, so an empty string in these fields still means the built-in
    // default.
    if (!*value) return Fail("empty value for ", option);
    *text = value;
    return -1;
}

// Reads "name = value" lines (# begins a comment) as the options --name value; -1 when all were
// taken.
static int ReadConfig(const std::string& file, bool mustExist, ServerOptions* options) {
    std::ifstream in(file);
    // A missing default file counts as no file at all. A file named with --config must be
    // readable.
    if (!in) return mustExist ? Fail("cannot read the configuration file ", file) : -1;
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        // A '#' anywhere in a line starts a comment, so no value can contain one.
        line = line.substr(0, line.find('#'));
        const size_t equals = line.find('=');
        // On a line that is all blanks, the first erase empties the text. The second then computes
        // npos + 1 == 0 and erases nothing.
        auto trim = [](std::string text) {
            text.erase(0, text.find_first_not_of(" \t\r"));
            text.erase(text.find_last_not_of(" \t\r") + 1);
            return text;
        };
        const std::string name = trim(line.substr(0, equals));
        // Blank lines and comment-only lines are skipped. A line with "=" but no name is still an
        // error.
        if (name.empty() && equals == line.npos) continue;
        ReadingAt = file + ":" + std::to_string(number) + ": ";
        const int code =
            equals == line.npos || name.empty() || name == "config"
                ? Fail("expected name = value: ", line)
                : TakeValue(("--" + name).c_str(), trim(line.substr(equals + 1)).c_str(), options);
        ReadingAt.clear();
        // The first bad line stops the reading with its exit code.
        if (code >= 0) return code;
    }
    return -1;
}

// The configuration file argv names (the last --config), or the default one.
static int ReadNamedConfig(int argc, char** argv, ServerOptions* options) {
    std::string file;
    // i + 1 < argc skips a trailing --config that has no value. The main loop later reports it as
    // missing a value.
    for (int i = 1; i + 1 < argc; i++)
        if (!strcmp(argv[i], "--config")) file = argv[i + 1];
    if (file == "none") return -1;
    // Without --config, /etc/murko-server.conf is read if present. "--config none" reads no file
    // at all.
    return ReadConfig(file.empty() ? DefaultConfigFile : file, !file.empty(), options);
}

int ParseServerOptions(int argc, char** argv, ServerOptions* options) {
    *options = ServerOptions{};
    // --help and --version are looked for anywhere in argv before the file is read. This way they
    // succeed even when the configuration is broken.
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--help")) {
            fputs(Usage, stdout);
            return 0;
        }
        if (!strcmp(argv[i], "--version")) {
            printf("murko-server %s\n", MURKO_VERSION);
            return 0;
        }
    }
    int code = ReadNamedConfig(argc, argv, options);
    if (code >= 0) return code;
    bool proxiesNamed = false;        // the command line's proxies replace the file's
    for (int i = 1; i < argc; i++) {  // every option but these flags takes a value
        // The prefix "--trust" matches both --trusted-proxy and --trust-proxy. The first of either
        // on the command line drops the proxies the file listed.
        if (!proxiesNamed && !strncmp(argv[i], "--trust", 7)) options->trustedProxies.clear();
        proxiesNamed = proxiesNamed || !strncmp(argv[i], "--trust", 7);
        if (!strcmp(argv[i], "--metrics") || !strcmp(argv[i], "--check-config")) {
            *(argv[i][2] == 'm' ? &options->metrics : &options->checkConfig) = true;
            continue;
        }
        if (strncmp(argv[i], "--", 2) != 0) {
            // The first bare word must be "admin". It and every bare word after it go into admin,
            // so "admin remove X --reason spam" gives {"admin","remove","X"} with reason "spam".
            if (options->admin.empty() && strcmp(argv[i], "admin"))
                return Fail("unexpected ", argv[i]);
            options->admin.push_back(argv[i]);
            continue;
        }
        // Every other option takes the next argument as its value, and the i++ below skips past
        // it.
        if (i + 1 >= argc) return Fail("missing value for ", argv[i]);
        code = TakeValue(argv[i], argv[i + 1], options);
        if (code >= 0) return code;
        i++;
    }
    return -1;
}
