// The ghost over the picture: its dog, tinted and seen through, drawn into a copy of the frame.
#include "app/ghost_picture.h"

#include <cstring>

#include "app/options.h"
#include "core/globals.h"
#include "game/drawn.h"
#include "gfx/blit.h"
#include "platform/host.h"

constexpr uint16_t GhostInk = 0x9F1F;  // the ghost's tint: a pale sky blue no picture uses

static GhostStep Step;                    // the ghost over the frame StepFrame
static uint32_t StepFrame = 0;            // FrameCount after that frame; 0: no ghost
static uint16_t Shown[BackBufferPixels];  // the frame with the ghost over it

void ShowGhostStep(const GhostStep& step) {
    Step = step;
    StepFrame = G.FrameCount;
}

void HideGhost() { StepFrame = 0; }

// The ghost's pixel over the frame's: the ink, as bright as the picture's pixel (never black),
// seen through by the opacity's share.
static uint16_t Haunt(uint16_t under, uint16_t ghost) {
    const int light = ((ghost >> 11) * 2 + ((ghost >> 5) & 63) + (ghost & 31) * 2) / 3;  // 0..63
    const int scale = 40 + light, opacity = Options.ghostOpacity;                        // of 103
    const int ink[3] = {(GhostInk >> 11) * scale / 103, ((GhostInk >> 5) & 63) * scale / 103,
                        (GhostInk & 31) * scale / 103};
    const int was[3] = {under >> 11, (under >> 5) & 63, under & 31};
    int mixed[3];
    for (int i = 0; i < 3; i++) mixed[i] = was[i] + (ink[i] - was[i]) * opacity / 100;
    return uint16_t(mixed[0] << 11 | mixed[1] << 5 | mixed[2]);
}

// The ghost's picture at (x, y) of the picture, every unit-th pixel of side x side, cut to the
// maze view.
static void DrawGhostPicture(const uint16_t* pixels, int side, int unit, int x, int y,
                             bool mirrored) {
    for (int row = 0; row < side / unit; row++) {
        const int py = y + row;
        if (py < 0 || py >= MazeViewSize) continue;
        for (int column = 0; column < side / unit; column++) {
            const int px = x + column;
            const int sx = mirrored ? side - 1 - column * unit : column * unit;
            const uint16_t value = pixels[row * unit * side + sx];
            if (px < 0 || px >= MazeViewSize || value == SpriteKeyColour) continue;
            Shown[py * ScreenWidth + px] = Haunt(Shown[py * ScreenWidth + px], value);
        }
    }
}

static void DrawGhost() {
    const bool map = Drawn.scene == DrawnMap;
    const int unit = map ? 2 : 1;
    const int x = (Step.x - Drawn.scrollX) / unit, y = (Step.y - Drawn.scrollY) / unit;
    if (Step.flags & GhostCloud)
        DrawGhostPicture(G.TileImages[Step.picture], TileSide, unit, x, y, false);
    else
        DrawGhostPicture(G.HeroFrames[Step.picture], DogSide, unit, x, y,
                         Step.flags & GhostMirrored);
}

const uint16_t* ShownPicture() {
    if (!Options.ghostShown || StepFrame != G.FrameCount || StepFrame == 0) return G.BackBuffer;
    if (Drawn.scene != DrawnMaze && Drawn.scene != DrawnMap) return G.BackBuffer;
    memcpy(Shown, G.BackBuffer, sizeof Shown);
    DrawGhost();
    return Shown;
}

bool WriteShownPng(const char* path) {
    return HostWritePng(path, ShownPicture(), ScreenWidth, ScreenHeight);
}
