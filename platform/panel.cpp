// The emulated device panel: six kinds of handheld display, decoded back to colour for the window.
#include "platform/panel.h"

#include <cstring>

#include "core/panel_layout.h"
#include "core/screen.h"
#include "platform/colour.h"

constexpr size_t PanelGuardBytes = 64;      // untouched bytes kept on each side of the panel memory
constexpr uint8_t PanelGuardFill = 0xA5;    // what the guards (and unused store) hold
constexpr int Column16 = 2 * ScreenHeight;  // bytes of a portrait column of 16-bit pixels
constexpr size_t Pixels = BackBufferPixels;                     // pixels of one picture
constexpr size_t RightColumn16 = Column16 * (ScreenWidth - 1);  // where the rightmost column starts

constexpr size_t LargestPanel = Row512 * ScreenHeight;  // bytes of the 512-byte-row panel

struct PanelLayout {
    const char* name;             // --display name
    HostDisplayProperties props;  // what the device reports
    size_t size;                  // bytes of panel memory
    size_t origin;                // offset of the address handed out by the device
};

static const PanelLayout Layouts[] = {
    {"rgb565", {16, 2, int32_t(Row16)}, 2 * Pixels, 0},
    {"rgb565-512", {16, 2, int32_t(Row512)}, LargestPanel, 0},
    {"rotated", {16, -Column16, 2}, 2 * Pixels, RightColumn16},
    {"flipped", {16, Column16, -2}, 2 * Pixels, 0},
    {"gray2", {2, 0, 64}, 64 * ScreenHeight, 0},
    {"gray4", {4, 0, int32_t(Grey4Line)}, Pixels / 2, 0},
};
constexpr int LayoutCount = int(sizeof Layouts / sizeof Layouts[0]);  // kinds of panel
static_assert(LayoutCount == PanelModes, "a layout for every panel mode");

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

uint32_t PanelShownColour(HostDisplayMode mode, uint16_t pixel) {
    int bpp = Layouts[mode].props.bpp;
    if (bpp == 2) return Grey(pixel >> 14, 3);
    return bpp == 4 ? Grey(Level4(pixel), 15) : Rgb565ToRgb(pixel);
}

static uint32_t DecodePixel(const uint8_t* base, HostDisplayProperties p, int x, int y) {
    if (p.bpp == 16) {
        uint16_t v;
        memcpy(&v, base + Offset16(p.xPitch, p.yPitch, x, y), 2);
        return Rgb565ToRgb(v);
    }
    if (p.bpp == 2)
        return Grey((base[y * Grey2RowPitch(p.yPitch) + x / 4] >> Grey2Shift(x)) & 3, 3);
    uint8_t b = base[Offset4(x, y)];
    return Grey(High4(y) ? b >> 4 : b & 15, 15);
}

void PanelDecode(uint32_t* rgb) {
    const uint8_t* base = PanelAddress();
    HostDisplayProperties p = Layouts[Mode].props;
    for (int y = 0; y < ScreenHeight; y++)
        for (int x = 0; x < ScreenWidth; x++) rgb[y * ScreenWidth + x] = DecodePixel(base, p, x, y);
}
