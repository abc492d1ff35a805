// The player's key as the browser keeps it: the page's (web/player_key.js), read from IndexedDB
// before the game starts and held in memory, so that the game has it between two frames.
#pragma once

#include <string>

constexpr int WebKeySeedBytes = 32;  // an Ed25519 key's seed, all a device needs to sign with it

// The page's key's seed; false when the page has none (no Ed25519 in this browser's WebCrypto, or
// no storage to keep a key in).
bool WebKeySeed(unsigned char seed[WebKeySeedBytes]);

// The key of seed takes the page's own one's place (in memory at once, in IndexedDB soon after);
// false with *why when it cannot.
bool WebTakeKeySeed(const unsigned char seed[WebKeySeedBytes], std::string* why);
