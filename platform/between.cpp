// The picture between two frames, composed at a scale: the layer shifted by whole output pixels,
// the sprites at their places of the moment, frame N's picture around and on top.
#include "platform/between.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/panel.h"

static uint32_t Colours[BetweenColourCount];  // the table last built
static int ColoursFor = -1;                   // the panel and format it was built for, -1 none

const uint32_t* BetweenColours(HostDisplayMode mode, BetweenFormat format) {
    int key = int(mode) * 2 + int(format);
    if (key == ColoursFor) return Colours;
    for (int p = 0; p < BetweenColourCount; p++) {
        uint32_t c = PanelShownColour(mode, uint16_t(p));
        Colours[p] = format == BetweenRgb
                         ? c
                         : 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    ColoursFor = key;
    return Colours;
}

// a / b and a mod b rounded towards minus infinity (b > 0).
static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Output pixel of a place moving from a to b (layer units), a fraction of the way, at a scale.
static int Place(int scale, int a, int b, double fraction) {
    return int(std::floor(scale * (a + (b - a) * fraction) + 0.5));
}

// Cuts the half-open run [*from, *to) to [low, high); false when nothing is left.
static bool Cut(int* from, int* to, int low, int high) {
    if (*from < low) *from = low;
    if (*to > high) *to = high;
    return *to > *from;
}

// Pixels of one rectangle of a picture, each scale x scale, into out, which holds the picture from
// its pixel (x0, y0) on.
static void ComposeRect(const uint16_t* picture, BetweenRect r, const uint32_t* colours, int scale,
                        uint32_t* out, int pitch, int x0, int y0) {
    const int width = r.w * scale;
    for (int y = r.y; y < r.y + r.h; y++) {
        uint32_t* first = out + ptrdiff_t(y - y0) * scale * pitch + (r.x - x0) * scale;
        const uint16_t* src = picture + y * ScreenWidth + r.x;
        for (int x = 0, o = 0; x < r.w; x++)
            for (int k = 0; k < scale; k++) first[o++] = colours[src[x]];
        for (int k = 1; k < scale; k++) memcpy(first + k * pitch, first, size_t(width) * 4);
    }
}

void ComposeFrame(const uint16_t* picture, const uint32_t* colours, int scale, uint32_t* out,
                  int pitch) {
    ComposeRect(picture, BetweenRect{0, 0, ScreenWidth, ScreenHeight}, colours, scale, out, pitch,
                0, 0);
}

// One output row of the layer: from output column cx (the view's left edge, in layer units times
// the scale) on, width pixels. The layer pixels wholly inside go in a loop of their own, the scales
// of 1 and 2 (a window's usual) without an inner loop.
static void LayerRow(const uint16_t* src, int cx, int originX, int width, const uint32_t* colours,
                     int scale, uint32_t* o) {
    int lx = FloorDiv(cx, scale);
    int x = scale - (cx - lx * scale);  // output pixels of the first layer pixel
    src += lx - originX;
    const uint32_t first = colours[*src++];
    for (int k = 0; k < x && k < width; k++) o[k] = first;
    const int whole = (width - x) / scale;
    if (scale == 1) {
        for (int i = 0; i < whole; i++) o[x + i] = colours[src[i]];
    } else if (scale == 2) {
        for (int i = 0; i < whole; i++) o[x + 2 * i] = o[x + 2 * i + 1] = colours[src[i]];
    } else {
        for (int i = 0; i < whole; i++)
            for (int k = 0; k < scale; k++) o[x + scale * i + k] = colours[src[i]];
    }
    for (int k = x + whole * scale; k < width; k++) o[k] = colours[src[whole]];
}

// The background: the layer scrolled to (cx, cy), whole output pixels.
static void ComposeLayer(const BetweenScene& s, int cx, int cy, const uint32_t* colours, int scale,
                         uint32_t* view, int pitch) {
    const int originX = s.scrollX0 - BetweenMargin, originY = s.scrollY0 - BetweenMargin;
    const int width = s.view.w * scale, height = s.view.h * scale;
    int shown = -1;  // the layer row the output row above holds
    for (int y = 0; y < height; y++) {
        uint32_t* o = view + ptrdiff_t(y) * pitch;
        int ly = FloorDiv(cy + y, scale) - originY;
        if (ly == shown)
            memcpy(o, o - pitch, size_t(width) * 4);
        else
            LayerRow(s.layer + ly * s.layerW, cx, originX, width, colours, scale, o);
        shown = ly;
    }
}

// One sprite whose top-left lies at output pixel (left, top) of the view, cut to the view.
static void ComposeSprite(const BetweenSprite& sp, int left, int top, BetweenRect view,
                          const uint32_t* colours, int scale, uint32_t* out, int pitch) {
    const int viewRight = view.w * scale, viewBottom = view.h * scale;
    for (int r = 0; r < sp.h; r++) {
        int y0 = top + r * scale, y1 = y0 + scale;
        if (!Cut(&y0, &y1, 0, viewBottom)) continue;
        const uint16_t* row = sp.pixels + r * sp.step * sp.pitch;
        for (int c = 0; c < sp.w; c++) {
            uint16_t p = row[(sp.mirrored ? sp.w - 1 - c : c) * sp.step];
            int x0 = left + c * scale, x1 = x0 + scale;
            if (p == sp.key || !Cut(&x0, &x1, 0, viewRight)) continue;
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++) out[ptrdiff_t(y) * pitch + x] = colours[p];
        }
    }
}

void ComposeBetween(const BetweenScene& s, double fraction, const uint32_t* colours, int scale,
                    uint32_t* view, int pitch) {
    if (!s.moves) return;
    if (fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    const int cx = Place(scale, s.scrollX0, s.scrollX1, fraction);
    const int cy = Place(scale, s.scrollY0, s.scrollY1, fraction);
    ComposeLayer(s, cx, cy, colours, scale, view, pitch);
    for (int i = 0; i < s.spriteCount; i++) {
        const BetweenSprite& sp = s.sprites[i];
        bool jumps =
            abs(sp.x1 - sp.x0) > BetweenLongestStep || abs(sp.y1 - sp.y0) > BetweenLongestStep;
        double f = jumps ? 0 : fraction;
        int left = Place(scale, sp.x0, sp.x1, f) - cx, top = Place(scale, sp.y0, sp.y1, f) - cy;
        ComposeSprite(sp, left, top, s.view, colours, scale, view, pitch);
    }
    for (int i = 0; i < s.keepCount; i++)
        ComposeRect(s.picture, s.keeps[i], colours, scale, view, pitch, s.view.x, s.view.y);
}

uint32_t* BetweenViewIn(const BetweenScene& scene, int scale, uint32_t* picture, int pitch) {
    return picture + ptrdiff_t(scene.view.y) * scale * pitch + scene.view.x * scale;
}
