// The handheld's display layouts, both ways: where each back-buffer pixel goes in the device's
// memory, as the game writes it (app/picture/present.cpp) and the emulated panel reads it back
// (platform/panel.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/screen.h"

constexpr ptrdiff_t Row16 = 2 * ScreenWidth;       // bytes of a portrait row of 16-bit pixels
constexpr ptrdiff_t Row512 = 512;                  // row pitch of the padded 16-bit layout
constexpr ptrdiff_t Grey2Row = ScreenWidth / 4;    // bytes of a row of 2-bit pixels
constexpr ptrdiff_t Grey4Line = ScreenHeight / 2;  // bytes of a landscape line of 4-bit pixels

// A 16-bit layout steps by its pitches with bit 0 cleared.
constexpr ptrdiff_t Step16(int32_t pitch) { return ptrdiff_t(pitch >> 1) * 2; }

// Where row 0 starts from the device address: with rows running upwards the address is the start
// of the memory, so row 0 begins 319 rows further on.
constexpr ptrdiff_t Start16(ptrdiff_t ystep) { return ystep < 0 ? -ystep * (ScreenHeight - 1) : 0; }

// Whether a 16-bit layout is rows of the back buffer's own order, 480 or 512 bytes apart.
constexpr bool RowsOf16(int32_t xPitch, int32_t yPitch) {
    return xPitch == 2 && (yPitch == Row16 || yPitch == Row512);
}

// Byte offset of pixel (x, y) on a 16-bit panel from the device address.
constexpr ptrdiff_t Offset16(int32_t xPitch, int32_t yPitch, int x, int y) {
    if (RowsOf16(xPitch, yPitch)) return ptrdiff_t(y) * yPitch + 2 * x;
    const ptrdiff_t xstep = Step16(xPitch), ystep = Step16(yPitch);
    return Start16(ystep) + x * xstep + y * ystep;
}

// The 2-bit panel: rows of 60 bytes, the next row a whole number of 32-bit words on; four pixels
// a byte (their top two bits), the leftmost in the byte's top bits.
constexpr ptrdiff_t Grey2RowPitch(int32_t yPitch) {
    return Grey2Row + 4 * ((ptrdiff_t(yPitch) - Grey2Row) >> 2);
}
constexpr int Grey2Shift(int x) { return 6 - 2 * (x % 4); }

// Grey level 0..15 of an RGB565 pixel on the 4-bit panel: (R + G + B) >> 3, unweighted.
constexpr uint8_t Level4(uint16_t p) {
    return uint8_t(((p >> 11) + ((p >> 5) & 63) + (p & 31)) >> 3);
}

// The 4-bit panel, landscape: back-buffer column x is device line x, read from the bottom row up,
// two pixels a byte with the lower one in the high nibble. The byte of pixel (x, y), and whether
// the pixel is its high nibble.
constexpr ptrdiff_t Offset4(int x, int y) { return Grey4Line * x + (ScreenHeight - 1 - y) / 2; }
constexpr bool High4(int y) { return (ScreenHeight - 1 - y) % 2 == 0; }
