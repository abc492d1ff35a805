// The transfer code: the player's key written so that it can be typed on another device. Its 32
// seed bytes and a 3-byte check, 56 characters of Crockford's base 32 shown in groups of four
// ("7K2M-..."); read back in either case, with O for 0 and I or L for 1, dashes and spaces ignored.
#pragma once

#include <cstddef>

constexpr int TransferSeedBytes = 32;  // the key's seed: all a device needs to sign as the player
constexpr int TransferCodeChars = 56;  // characters of a code, its dashes left out
constexpr int TransferGroupChars = 4;  // characters between two dashes as shown
constexpr int TransferShownChars = TransferCodeChars + TransferCodeChars / TransferGroupChars - 1;

// The code of seed, dashes between its groups, into text (TransferShownChars + 1 bytes).
void TransferCodeOf(const unsigned char seed[TransferSeedBytes], char* text);

// The seed a code typed carries; false when it is no code (a character that is no digit, too
// short or too long, or a check that fails: a mistyped code).
bool SeedOfTransferCode(const char* text, unsigned char seed[TransferSeedBytes]);
