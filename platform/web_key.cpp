// The player's key as the browser keeps it, asked of the page (platform/web_host.js).
#include "platform/web_key.h"

extern "C" {
int WebPageKeySeed(unsigned char* seed);  // 1 with the page's key's seed written, 0 without a key
// 1 once the key of seed is the page's, else 0 with why not in why (room bytes)
int WebPageTakeKeySeed(const unsigned char* seed, char* why, int room);
}

bool WebKeySeed(unsigned char seed[WebKeySeedBytes]) { return WebPageKeySeed(seed) == 1; }

bool WebTakeKeySeed(const unsigned char seed[WebKeySeedBytes], std::string* why) {
    char said[200] = "";
    if (WebPageTakeKeySeed(seed, said, sizeof said) == 1) return true;
    if (why) *why = said;
    return false;
}
