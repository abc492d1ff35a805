// The transfer code's text both ways, over the seed and its CRC-24 check.
#include "app/table/transfer_code.h"

#include <cstdint>
#include <cstring>

constexpr int CheckBytes = 3;                                  // the CRC-24 after the seed
constexpr int CodeBytes = TransferSeedBytes + CheckBytes;      // 35 bytes: 280 bits, 56 digits
constexpr char Digits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";  // Crockford's base 32
static_assert(CodeBytes * 8 == TransferCodeChars * 5, "the code's digits hold its bytes exactly");

// CRC-24 (polynomial 0x864CFB, from 0xB704CE): any one mistyped digit changes it.
static uint32_t Crc24(const unsigned char* bytes, int size) {
    uint32_t crc = 0xB704CE;
    for (int i = 0; i < size; i++) {
        crc ^= uint32_t(bytes[i]) << 16;
        // Bits leave the top one at a time: the byte enters at bits 16 to 23, and when bit 23 is
        // set before the shift, the polynomial is mixed in.
        for (int bit = 0; bit < 8; bit++) crc = (crc << 1) ^ (crc & 0x800000 ? 0x864CFB : 0);
    }
    // The shifts leave bits above the 24th, so only the low 24 are the check.
    return crc & 0xFFFFFF;
}

// The digit's value as typed; -1 for no digit.
static int DigitValue(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    // The guard matters because strchr finds the terminator for '\0', which would give 32, no
    // digit's value.
    const char* at = c ? strchr(Digits, c) : nullptr;
    return at ? int(at - Digits) : -1;
}

void TransferCodeOf(const unsigned char seed[TransferSeedBytes], char* text) {
    unsigned char bytes[CodeBytes];
    memcpy(bytes, seed, TransferSeedBytes);
    const uint32_t crc = Crc24(seed, TransferSeedBytes);
    // The check goes in high byte first: shifts of 16, 8 and 0.
    for (int i = 0; i < CheckBytes; i++)
        bytes[TransferSeedBytes + i] = uint8_t(crc >> (16 - 8 * i));
    for (int digit = 0; digit < TransferCodeChars; digit++) {
        // A dash goes before digits 4, 8 and so on: 56 digits and 13 dashes make 69 characters.
        if (digit && digit % TransferGroupChars == 0) *text++ = '-';
        int value = 0;
        // Digit d takes bits 5d to 5d+4, highest first; digit 1, for example, takes the last three
        // bits of byte 0 and the first two of byte 1.
        for (int bit = digit * 5; bit < digit * 5 + 5; bit++)
            value = value << 1 | (bytes[bit / 8] >> (7 - bit % 8) & 1);
        *text++ = Digits[value];
    }
    *text = '\0';
}

bool SeedOfTransferCode(const char* text, unsigned char seed[TransferSeedBytes]) {
    unsigned char bytes[CodeBytes] = {};
    int bit = 0;
    for (; *text; text++) {
        if (*text == '-' || *text == ' ') continue;
        const int value = DigitValue(*text);
        // A 57th digit is refused here, before it would write past the 35 bytes.
        if (value < 0 || bit == CodeBytes * 8) return false;
        for (int i = 4; i >= 0; i--, bit++)
            bytes[bit / 8] |= uint8_t((value >> i & 1) << (7 - bit % 8));
    }
    const uint32_t crc = Crc24(bytes, TransferSeedBytes);
    const unsigned char* c = bytes + TransferSeedBytes;
    const uint32_t check = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    // Fewer than 56 digits leave bit short of 280.
    if (bit != CodeBytes * 8 || crc != check) return false;
    memcpy(seed, bytes, TransferSeedBytes);
    return true;
}
