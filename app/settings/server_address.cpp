// The world table's server address, checked.
#include "app/settings/server_address.h"

bool ParseServerAddress(const char* text, std::string* out) {
    std::string url = text;
    // rfind from 0 is a prefix test; scheme is the prefix's length, or 0 without one.
    size_t scheme = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : 0;
    while (url.size() > scheme && url.back() == '/') url.pop_back();
    bool plain = true;
    for (unsigned char c : url) plain = plain && c > ' ' && c < 127 && c != '?' && c != '#';
    if (!scheme || url.size() == scheme || url[scheme] == '/' || !plain) return false;
    *out = url;
    return true;
}
