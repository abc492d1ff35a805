// The player's key pair (Ed25519): made on first use and kept in the data folder, it signs every
// run sent to the world table, so that a name the player's first signed run claimed stays theirs.
// The browser keeps its key in the page, which signs each run as it sends it (web/player_key.js).
// A build with neither has no key: its runs go unsigned, as an older game's did.
#pragma once

#include <cstddef>
#include <string>

// The key's signature of size bytes at body, as the query's "key=HEX&sig=HEX"; "" when this build
// or this folder has no key (told on stderr once), and in the browser, whose page signs.
std::string SignRun(const char* body, size_t size);

// The key's 32-byte seed (the private half a transfer code carries); false when there is none.
bool KeySeed(unsigned char seed[32]);
// Makes the key the one of seed, in place of this installation's own; false with *why when not.
bool TakeKeySeed(const unsigned char seed[32], std::string* why);

int ExportKey(const std::string& file);  // --export-key FILE: a copy of the key; the exit code
int ImportKey(const std::string& file);  // --import-key FILE: it takes the key's place; exit code
