// The browser's network: the page's fetch (platform/web_host.js), whose answers the page reads and
// hands over as lines of text between two frames.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/network.h"

extern "C" {
// Starts a fetch; its number. The answer's lines, once it is in: "STATUS\nSEED\nTICKET\nDAY\n
// RANK\nTOTAL\nERROR" (no line holds a line break).
int WebNetStart(int ask, const char* server, const char* ticket, const char* body, int size,
                int waitMs);
int WebNetTake(int ask, char* lines, int room);  // 1 once the answer is in, written into lines
}

int NetStart(NetAsk ask, const char* server, const char* ticket, const char*, const char* body,
             size_t size) {
    return WebNetStart(ask, server, ticket ? ticket : "", body, int(size), int(NetWaitMs));
}

// Copies the line at *at (up to its break) into out, and moves *at past it.
static void Line(char** at, char* out, size_t room) {
    char* end = strchr(*at, '\n');
    size_t length = end ? size_t(end - *at) : strlen(*at);
    snprintf(out, room, "%.*s", int(length), *at);
    *at += length + (end ? 1 : 0);
}

bool NetTake(int ask, NetAnswer* answer) {
    static char lines[NetTicketMax + NetTextMax + 128];
    if (!WebNetTake(ask, lines, sizeof lines)) return false;
    *answer = NetAnswer{};
    char number[24];
    char* at = lines;
    Line(&at, number, sizeof number);
    answer->status = atoi(number);
    Line(&at, number, sizeof number);
    answer->seed = uint32_t(strtoul(number, nullptr, 10));
    Line(&at, answer->ticket, sizeof answer->ticket);
    Line(&at, answer->day, sizeof answer->day);
    Line(&at, number, sizeof number);
    answer->rank = atoll(number);
    Line(&at, number, sizeof number);
    answer->total = atoll(number);
    Line(&at, answer->error, sizeof answer->error);
    Line(&at, number, sizeof number);
    answer->nameTaken = atoi(number) == 1;  // the name is another player's
    return true;
}

bool NetAwait(int ask, uint32_t, NetAnswer* answer) { return NetTake(ask, answer); }

// The page fetches a race's recording itself and hands it to the game as a file: nothing waits.
bool NetAwaitBody(int, uint32_t, NetAnswer* answer, char*, size_t, size_t* size) {
    *answer = NetAnswer{};
    *size = 0;
    snprintf(answer->error, sizeof answer->error, "the page fetches a recording itself");
    return true;
}
bool NetAvailable() { return true; }
