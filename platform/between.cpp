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

void ComposeFrame(const uint16_t* picture, const uint32_t* colours, int scale, uint32_t* out,
                  int pitch) {
    const int width = ScreenWidth * scale;
    for (int y = 0; y < ScreenHeight; y++) {
        uint32_t* first = out + ptrdiff_t(y) * scale * pitch;
        const uint16_t* src = picture + y * ScreenWidth;
        for (int x = 0, o = 0; x < ScreenWidth; x++)
            for (int k = 0; k < scale; k++) first[o++] = colours[src[x]];
        for (int k = 1; k < scale; k++) memcpy(first + k * pitch, first, size_t(width) * 4);
    }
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

// The background: the layer scrolled to (cx, cy), whole output pixels, for the part of the view
// whose top-left output pixel out is.
static void ComposeLayer(const BetweenScene& s, int cx, int cy, BetweenRect part,
                         const uint32_t* colours, int scale, uint32_t* out, int pitch) {
    const int originX = s.scrollX0 - BetweenMargin, originY = s.scrollY0 - BetweenMargin;
    int shown = -1;  // the layer row the output row above holds
    for (int y = 0; y < part.h; y++) {
        uint32_t* o = out + ptrdiff_t(y) * pitch;
        int ly = FloorDiv(cy + part.y + y, scale) - originY;
        if (ly == shown)
            memcpy(o, o - pitch, size_t(part.w) * 4);
        else
            LayerRow(s.layer + ly * s.layerW, cx + part.x, originX, part.w, colours, scale, o);
        shown = ly;
    }
}

// over seen through: share percent of it over the rest of under, byte by byte (either format).
static uint32_t SeenThrough(uint32_t under, uint32_t over, int share) {
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int u = int(under >> shift & 255), o = int(over >> shift & 255);
        mixed |= uint32_t(u + (o - u) * share / 100) << shift;
    }
    return mixed;
}

// One sprite whose top-left lies at output pixel (left, top) of the part, cut to the part.
static void ComposeSprite(const BetweenSprite& sp, int left, int top, BetweenRect part,
                          const uint32_t* colours, int scale, uint32_t* out, int pitch) {
    if (left >= part.w || top >= part.h || left + sp.w * scale <= 0 || top + sp.h * scale <= 0)
        return;  // wholly outside: most sprites, for a small part
    for (int r = 0; r < sp.h; r++) {
        int y0 = top + r * scale, y1 = y0 + scale;
        if (!Cut(&y0, &y1, 0, part.h)) continue;
        const uint16_t* row = sp.pixels + r * sp.step * sp.pitch;
        for (int c = 0; c < sp.w; c++) {
            uint16_t p = row[(sp.mirrored ? sp.w - 1 - c : c) * sp.step];
            int x0 = left + c * scale, x1 = x0 + scale;
            if (p == sp.key || !Cut(&x0, &x1, 0, part.w)) continue;
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++) {
                    uint32_t& o = out[ptrdiff_t(y) * pitch + x];
                    o = sp.shows ? SeenThrough(o, colours[p], sp.shows) : colours[p];
                }
        }
    }
}

// A rectangle of frame N's picture kept on top, each pixel scale x scale, cut to the part.
static void ComposeKeep(const BetweenScene& s, BetweenRect keep, BetweenRect part,
                        const uint32_t* colours, int scale, uint32_t* out, int pitch) {
    int x0 = (keep.x - s.view.x) * scale - part.x, x1 = x0 + keep.w * scale;
    int y0 = (keep.y - s.view.y) * scale - part.y, y1 = y0 + keep.h * scale;
    if (!Cut(&x0, &x1, 0, part.w) || !Cut(&y0, &y1, 0, part.h)) return;
    for (int y = y0; y < y1; y++) {
        const uint16_t* src =
            s.picture + ((part.y + y) / scale + s.view.y) * ScreenWidth + s.view.x;
        uint32_t* o = out + ptrdiff_t(y) * pitch;
        for (int x = x0; x < x1; x++) o[x] = colours[src[(part.x + x) / scale]];
    }
}

// Whether a sprite moves too far from frame to frame to be shown on its way: it jumps at N + 1.
static bool Jumps(const BetweenSprite& sp) {
    return abs(sp.x1 - sp.x0) > BetweenLongestStep || abs(sp.y1 - sp.y0) > BetweenLongestStep;
}

// A fraction of the way, kept to the way.
static double OnTheWay(double fraction) { return fraction < 0 ? 0 : fraction > 1 ? 1 : fraction; }

// The whole view in output pixels at a scale.
static BetweenRect WholeView(const BetweenScene& s, int scale) {
    return BetweenRect{0, 0, int16_t(s.view.w * scale), int16_t(s.view.h * scale)};
}

void ComposeBetweenPart(const BetweenScene& s, double fraction, const uint32_t* colours, int scale,
                        BetweenRect part, uint32_t* out, int pitch) {
    if (!s.moves) return;
    fraction = OnTheWay(fraction);
    const int cx = Place(scale, s.scrollX0, s.scrollX1, fraction);
    const int cy = Place(scale, s.scrollY0, s.scrollY1, fraction);
    ComposeLayer(s, cx, cy, part, colours, scale, out, pitch);
    for (int i = 0; i < s.spriteCount; i++) {
        const BetweenSprite& sp = s.sprites[i];
        double f = Jumps(sp) ? 0 : fraction;
        int left = Place(scale, sp.x0, sp.x1, f) - cx - part.x;
        int top = Place(scale, sp.y0, sp.y1, f) - cy - part.y;
        ComposeSprite(sp, left, top, part, colours, scale, out, pitch);
    }
    for (int i = 0; i < s.keepCount; i++)
        ComposeKeep(s, s.keeps[i], part, colours, scale, out, pitch);
}

void ComposeBetween(const BetweenScene& s, double fraction, const uint32_t* colours, int scale,
                    uint32_t* view, int pitch) {
    ComposeBetweenPart(s, fraction, colours, scale, WholeView(s, scale), view, pitch);
}

// Whether two rectangles share a pixel.
static bool Overlap(BetweenRect a, BetweenRect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The smallest rectangle holding both.
static BetweenRect Hull(BetweenRect a, BetweenRect b) {
    const int x = a.x < b.x ? a.x : b.x, y = a.y < b.y ? a.y : b.y;
    const int right = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    const int bottom = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    return BetweenRect{int16_t(x), int16_t(y), int16_t(right - x), int16_t(bottom - y)};
}

// Adds a part to count others, merged with each it overlaps; the new count, or -1 when there would
// be more than BetweenPartsMax.
static int AddPart(BetweenRect* parts, int count, BetweenRect part) {
    for (int i = 0; i < count;) {
        if (!Overlap(parts[i], part)) {
            i++;
            continue;
        }
        part = Hull(part, parts[i]);
        parts[i] = parts[--count];
        i = 0;
    }
    if (count == BetweenPartsMax) return -1;
    parts[count] = part;
    return count + 1;
}

// The output pixels a sprite covers anywhere from fraction 0 to upTo (its places move one way),
// the view at (cx, cy), cut to the view; empty when it stays put.
static BetweenRect SpritePath(const BetweenScene& s, const BetweenSprite& sp, double upTo,
                              int scale, int cx, int cy) {
    if (Jumps(sp)) return BetweenRect{0, 0, 0, 0};
    int x0 = Place(scale, sp.x0, sp.x1, 0), x1 = Place(scale, sp.x0, sp.x1, upTo);
    int y0 = Place(scale, sp.y0, sp.y1, 0), y1 = Place(scale, sp.y0, sp.y1, upTo);
    if (x0 == x1 && y0 == y1) return BetweenRect{0, 0, 0, 0};
    int left = (x0 < x1 ? x0 : x1) - cx, right = (x0 < x1 ? x1 : x0) - cx + sp.w * scale;
    int top = (y0 < y1 ? y0 : y1) - cy, bottom = (y0 < y1 ? y1 : y0) - cy + sp.h * scale;
    if (!Cut(&left, &right, 0, s.view.w * scale) || !Cut(&top, &bottom, 0, s.view.h * scale))
        return BetweenRect{0, 0, 0, 0};
    return BetweenRect{int16_t(left), int16_t(top), int16_t(right - left), int16_t(bottom - top)};
}

int BetweenChangedParts(const BetweenScene& s, double upTo, int scale, BetweenRect* parts) {
    if (!s.moves) return 0;
    upTo = OnTheWay(upTo);
    const int cx = Place(scale, s.scrollX0, s.scrollX1, upTo);
    const int cy = Place(scale, s.scrollY0, s.scrollY1, upTo);
    int count = 0;
    if (cx != s.scrollX0 * scale || cy != s.scrollY0 * scale) count = -1;
    for (int i = 0; i < s.spriteCount && count >= 0; i++) {
        BetweenRect path = SpritePath(s, s.sprites[i], upTo, scale, cx, cy);
        if (path.w > 0) count = AddPart(parts, count, path);
    }
    if (count >= 0) return count;
    parts[0] = WholeView(s, scale);
    return 1;
}

uint32_t* BetweenViewIn(const BetweenScene& scene, int scale, uint32_t* picture, int pitch) {
    return picture + ptrdiff_t(scene.view.y) * scale * pitch + scene.view.x * scale;
}
