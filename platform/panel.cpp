// The emulated device panel: six kinds of handheld display, decoded back to colour for the window.
#include "platform/panel.h"

#include <cstring>

#include "core/screen.h"
#include "platform/colour.h"

constexpr size_t PanelGuardBytes = 64;      // untouched bytes kept on each side of the panel memory
constexpr uint8_t PanelGuardFill = 0xA5;    // what the guards (and unused store) hold
constexpr int Row16 = 2 * ScreenWidth;      // bytes of a portrait row of 16-bit pixels
constexpr int Column16 = 2 * ScreenHeight;  // bytes of a portrait column of 16-bit pixels
constexpr int Row2 = ScreenWidth / 4;       // bytes of a row of 2-bit pixels
constexpr int Line4 = ScreenHeight / 2;     // bytes of a landscape line of 4-bit pixels
constexpr size_t Pixels = BackBufferPixels;                     // pixels of one picture
constexpr size_t RightColumn16 = Column16 * (ScreenWidth - 1);  // where the rightmost column starts

struct PanelLayout {
    const char* name;             // --display name
    HostDisplayProperties props;  // what the device reports
    size_t size;                  // bytes of panel memory
    size_t origin;                // offset of the address handed out by the device
};

static const PanelLayout Layouts[] = {
    {"rgb565", {16, 2, Row16}, 2 * Pixels, 0},
    {"rgb565-512", {16, 2, 512}, 512 * ScreenHeight, 0},
    {"rotated", {16, -Column16, 2}, 2 * Pixels, RightColumn16},
    {"flipped", {16, Column16, -2}, 2 * Pixels, 0},
    {"gray2", {2, 0, 64}, 64 * ScreenHeight, 0},
    {"gray4", {4, 0, Line4}, Pixels / 2, 0},
};
constexpr int LayoutCount = int(sizeof Layouts / sizeof Layouts[0]);  // kinds of panel
static_assert(LayoutCount == PanelModes, "a layout for every panel mode");
constexpr size_t LargestPanel = 512 * ScreenHeight;  // the 512-byte-row panel

static uint8_t
    PanelStore[PanelGuardBytes + LargestPanel + PanelGuardBytes];  // panel memory with guards
static HostDisplayMode Mode = DisplayRgb565;                       // current panel kind

// The panel memory starts black; everything around it holds the guard fill.
void PanelCreate(HostDisplayMode mode) {
    Mode = mode;
    memset(PanelStore, PanelGuardFill, sizeof PanelStore);
    memset(PanelMemory(), 0, PanelSize());
}

HostDisplayProperties PanelProperties() { return Layouts[Mode].props; }
uint8_t* PanelMemory() { return PanelStore + PanelGuardBytes; }
uint8_t* PanelAddress() { return PanelMemory() + Layouts[Mode].origin; }
size_t PanelSize() { return Layouts[Mode].size; }

bool PanelGuardsIntact() {
    for (size_t i = 0; i < sizeof PanelStore; i++) {
        bool inside = i >= PanelGuardBytes && i < PanelGuardBytes + PanelSize();
        if (!inside && PanelStore[i] != PanelGuardFill) return false;
    }
    return true;
}

bool PanelParseMode(const char* name, HostDisplayMode* mode) {
    for (int i = 0; i < LayoutCount; i++)
        if (strcmp(name, Layouts[i].name) == 0) {
            *mode = HostDisplayMode(i);
            return true;
        }
    return false;
}

const char* PanelModeName(HostDisplayMode mode) { return Layouts[mode].name; }

static uint32_t Grey(uint32_t level, uint32_t max) {
    uint32_t v = level * 255 / max;
    return (v << 16) | (v << 8) | v;
}

// Byte offset of portrait pixel (x, y) on a 16-bit panel, from the device address, laid out
// the way PresentFrame lays it: block rows for x pitch 2 with rows of 480 or 512 bytes,
// otherwise the even parts of the pitches, rows running upwards from the last row's start.
static ptrdiff_t Offset16(HostDisplayProperties p, int x, int y) {
    if (p.xPitch == 2 && (p.yPitch == Row16 || p.yPitch == 512))
        return ptrdiff_t(y) * p.yPitch + 2 * x;
    ptrdiff_t xstep = ptrdiff_t(p.xPitch >> 1) * 2, ystep = ptrdiff_t(p.yPitch >> 1) * 2;
    ptrdiff_t start = ystep < 0 ? -ystep * (ScreenHeight - 1) : 0;
    return start + x * xstep + y * ystep;
}

// The 2-bit panel: rows of 60 bytes, the next row a whole number of 32-bit words on.
static ptrdiff_t Offset2(HostDisplayProperties p, int x, int y) {
    ptrdiff_t rowPitch = Row2 + 4 * ((ptrdiff_t(p.yPitch) - Row2) >> 2);
    return y * rowPitch + x / 4;
}

// Grey level 0..15 of a pixel on the 4-bit panel: (R + G + B) >> 3, unweighted.
static uint32_t Level4(uint16_t p) { return ((p >> 11) + ((p >> 5) & 63) + (p & 31)) >> 3; }

uint32_t PanelShownColour(HostDisplayMode mode, uint16_t pixel) {
    int bpp = Layouts[mode].props.bpp;
    if (bpp == 2) return Grey(pixel >> 14, 3);
    return bpp == 4 ? Grey(Level4(pixel), 15) : Rgb565ToRgb(pixel);
}

static uint32_t DecodePixel(const uint8_t* base, HostDisplayProperties p, int x, int y) {
    if (p.bpp == 16) {
        uint16_t v;
        memcpy(&v, base + Offset16(p, x, y), 2);
        return Rgb565ToRgb(v);
    }
    if (p.bpp == 2) return Grey((base[Offset2(p, x, y)] >> (6 - 2 * (x % 4))) & 3, 3);
    int k = ScreenHeight - 1 - y;  // the landscape line is the column read from the bottom up
    uint8_t b = base[Line4 * x + k / 2];
    return Grey(k % 2 == 0 ? b >> 4 : b & 15, 15);
}

void PanelDecode(uint32_t* rgb) {
    const uint8_t* base = PanelAddress();
    HostDisplayProperties p = Layouts[Mode].props;
    for (int y = 0; y < ScreenHeight; y++)
        for (int x = 0; x < ScreenWidth; x++) rgb[y * ScreenWidth + x] = DecodePixel(base, p, x, y);
}
