// The picture between two frames: frame N's picture with what moves on it carried part of the way
// to where frame N + 1 will draw it, drawn at the window's own resolution.
#pragma once

#include <cstdint>

#include "core/screen.h"
#include "platform/host.h"

constexpr int BetweenMargin = 4;  // layer pixels around the moving part: room for its scroll
constexpr int BetweenLayerSide = ScreenWidth + 2 * BetweenMargin;  // widest and tallest layer
constexpr int BetweenSpritesMax = 160;                             // pictures a scene may move
constexpr int BetweenKeepsMax = 2;  // parts of the moving part frame N's picture keeps on top
constexpr int BetweenColourCount = 65536;  // one colour for each RGB565 value
constexpr int BetweenLongestStep = 6;  // a sprite moving further from frame to frame jumps there
constexpr int BetweenPartsMax = 16;    // parts a change is told in; more make it the whole view

// A rectangle of screen pixels.
struct BetweenRect {
    int16_t x, y;  // top-left pixel
    int16_t w, h;  // size
};

// A picture moving over the layer: keyed, perhaps mirrored, perhaps every other pixel (half size).
// Places are in layer units: the screen pixels of the layer at its own scroll. One that jumps
// stays where frame N drew it.
struct BetweenSprite {
    const uint16_t* pixels;  // the picture's top-left source pixel
    int16_t pitch;           // source pixels from one row to the next
    int8_t step;             // source pixels and rows a drawn pixel moves on: 1, or 2 at half size
    int8_t mirrored;         // columns read right to left
    int16_t w, h;            // drawn size in screen pixels
    uint16_t key;            // the source value that is not drawn
    int16_t x0, y0;          // top-left corner at frame N ...
    int16_t x1, y1;          // ... and at frame N + 1
    uint8_t shows = 0;       // percent of it seen over what is under it (a ghost); 0: all
};

// One step from frame N to frame N + 1. The view is the part of the screen that moves: its
// background is the layer (the view without its pictures, BetweenMargin more on every side, whose
// pixel (BetweenMargin, BetweenMargin) shows layer unit (scrollX0, scrollY0)), scrolled from
// (scrollX0, scrollY0) at its top-left to (scrollX1, scrollY1); the sprites move over it in order,
// cut to the view; the keeps stay on top as frame N drew them. Outside the view, frame N's picture.
struct BetweenScene {
    bool moves;                  // false: frame N's picture is all there is to show
    uint32_t serial;             // another number for every step made
    const uint16_t* picture;     // frame N's picture, BackBufferPixels: the game's
                                 // own, which holds it until frame N + 1 draws
    BetweenRect view;            // the part that moves
    int16_t scrollX0, scrollY0;  // layer units at the view's top-left at frame N ...
    int16_t scrollX1, scrollY1;  // ... and at frame N + 1
    int16_t layerW, layerH;      // the layer's size: the view's and the margin
    uint16_t layer[BetweenLayerSide * BetweenLayerSide];  // the background, layerW pixels a row
    int spriteCount;                                      // sprites in use
    BetweenSprite sprites[BetweenSpritesMax];             // drawn in this order
    int keepCount;                                        // keeps in use
    BetweenRect keeps[BetweenKeepsMax];                   // kept as frame N drew them
};

// How the host wants its pixels: 0xRRGGBB (a window's texture) or the bytes R, G, B, 255 (a
// canvas).
enum BetweenFormat { BetweenRgb, BetweenRgba };

// What each back-buffer value shows as on a panel, in a host's format; built when asked for
// another panel or format, kept otherwise.
const uint32_t* BetweenColours(HostDisplayMode mode, BetweenFormat format);

// Frame N's picture, each pixel scale x scale, into out (pitch pixels a row).
void ComposeFrame(const uint16_t* picture, const uint32_t* colours, int scale, uint32_t* out,
                  int pitch);

// The view at a fraction of the way (0: as frame N drew it, 1: where frame N + 1 will draw it),
// places rounded to whole pixels of the scale, into view: the output pixel of the view's top-left
// corner (pitch pixels a row); nothing else is written. A scene that does not move writes nothing.
void ComposeBetween(const BetweenScene& scene, double fraction, const uint32_t* colours, int scale,
                    uint32_t* view, int pitch);

// Part of the view at a fraction of the way, as ComposeBetween draws it: part is in output pixels
// from the view's top-left corner, out is the output pixel of the part's top-left corner.
void ComposeBetweenPart(const BetweenScene& scene, double fraction, const uint32_t* colours,
                        int scale, BetweenRect part, uint32_t* out, int pitch);

// The parts of the view (output pixels from its top-left corner at scale) outside which every
// picture from fraction 0 up to upTo is frame N's own: the paths of the sprites that move, or the
// whole view when it scrolls or too much moves. Returns how many, at most BetweenPartsMax.
int BetweenChangedParts(const BetweenScene& scene, double upTo, int scale, BetweenRect* parts);

// The output pixel of the view's top-left corner in a whole picture at scale.
uint32_t* BetweenViewIn(const BetweenScene& scene, int scale, uint32_t* picture, int pitch);
