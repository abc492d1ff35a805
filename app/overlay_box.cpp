// The overlays' box: its place, its edge and its lines.
#include "app/overlay_box.h"

#include <cstdint>
#include <cstring>

#include "core/globals.h"
#include "gfx/font.h"

constexpr uint16_t BoxFill = 0x0000;                                        // black
constexpr uint16_t BoxEdge = 0xFFFF;                                        // white
constexpr uint16_t BoxInk = 0xFFFF;                                         // white
constexpr int BoxLeft = 12, BoxTop = 104, BoxRight = 227, BoxBottom = 215;  // the box, inclusive
constexpr int BoxLineY = 116;                                               // its first line
constexpr int BoxLineRows = 17;  // rows from one line to the next
constexpr int GlyphWidth = 8;    // columns of a raster-font character
static_assert(OverlayBoxChars * GlyphWidth <= BoxRight - BoxLeft + 1, "a line fits the box");
static_assert(BoxLineY + (OverlayBoxLines - 1) * BoxLineRows + 10 <= BoxBottom, "so do its lines");

static void FillBox(int left, int top, int right, int bottom, uint16_t colour) {
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) G.BackBuffer[y * ScreenWidth + x] = colour;
}

void DrawOverlayBox() {
    FillBox(BoxLeft - 2, BoxTop - 2, BoxRight + 2, BoxBottom + 2, BoxEdge);
    FillBox(BoxLeft, BoxTop, BoxRight, BoxBottom, BoxFill);
}

void DrawOverlayBoxLine(int line, const char* text) {
    const int x = (ScreenWidth - GlyphWidth * int(strlen(text))) / 2;
    DrawFontText(text, x, BoxLineY + BoxLineRows * line, 1, BoxInk);
}
