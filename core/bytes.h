// Little-endian numbers in byte arrays, as the score file, the suspend file and WAV files hold
// them.
#pragma once

#include <cstdint>

// The 32-bit little-endian number at bytes.
constexpr uint32_t GetLe32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// value as 4 little-endian bytes at bytes.
constexpr void PutLe32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes[i] = uint8_t(value >> (8 * i));
}
