// A build without libcurl: the world table cannot be reached; every ask fails at once.
#include "platform/network.h"

int NetStart(NetAsk, const char*, const char*, const char*, const char*, size_t) { return -1; }

bool NetTake(int, NetAnswer* answer) {
    *answer = NetAnswer{};
    return true;
}

bool NetAwait(int ask, uint32_t, NetAnswer* answer) { return NetTake(ask, answer); }
bool NetAwaitBody(int ask, uint32_t, NetAnswer* answer, char*, size_t, size_t* size) {
    *size = 0;
    return NetTake(ask, answer);
}
bool NetAvailable() { return false; }
