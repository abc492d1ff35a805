// The panel's RGB565 colours as 0xRRGGBB: the one widening for the window, the page and PNG files.
#pragma once

#include <cstdint>

// Each part widened to eight bits by repeating its top bits below it: 0 stays 0, the largest
// value becomes 255, a 5-bit 16 becomes 132.
constexpr uint32_t Rgb565ToRgb(uint16_t p) {
    uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}
