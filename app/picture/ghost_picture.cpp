// The ghost over the picture: its dog, tinted and seen through, drawn into a copy of the frame.
#include "app/picture/ghost_picture.h"

#include <cstring>

#include "app/settings/options.h"
#include "app/settings/settings.h"
#include "core/globals.h"
#include "game/drawn.h"
#include "gfx/blit.h"
#include "platform/host.h"

constexpr uint16_t GhostInk = 0x9F1F;  // the ghost's tint: a pale sky blue no picture uses

static GhostStep Step;                       // the ghost over the frame StepFrame
static GhostStep Next;                       // ... and over the next frame
static uint32_t StepFrame = 0;               // FrameCount after that frame; 0: no ghost
static uint16_t Inked[TileSide * TileSide];  // its picture in the ghost's ink, the key kept
static uint16_t Shown[BackBufferPixels];     // the frame with the ghost over it

// The ghost's pixel: the ink, as bright as the picture's pixel (never black).
static uint16_t Ink(uint16_t value) {
    const int light = ((value >> 11) * 2 + ((value >> 5) & 63) + (value & 31) * 2) / 3;  // 0..63
    const int scale = 40 + light;                                                        // of 103
    return uint16_t((GhostInk >> 11) * scale / 103 << 11 |
                    ((GhostInk >> 5) & 63) * scale / 103 << 5 | (GhostInk & 31) * scale / 103);
}

// The picture of a step: the cloud's tile or a dog's picture, its side.
static const uint16_t* PictureOf(const GhostStep& step, int* side) {
    *side = step.flags & GhostCloud ? TileSide : DogSide;
    return step.flags & GhostCloud ? G.TileImages[step.picture] : G.HeroFrames[step.picture];
}

void ShowGhostStep(const GhostStep& step, const GhostStep& next) {
    Step = step;
    Next = next;
    StepFrame = G.FrameCount;
    int side = 0;
    const uint16_t* pixels = PictureOf(step, &side);
    for (int i = 0; i < side * side; i++)
        Inked[i] = pixels[i] == SpriteKeyColour ? SpriteKeyColour : Ink(pixels[i]);
}

void HideGhost() { StepFrame = 0; }

// The ghost shows over the frame just run: it is set for it, shown, and the frame drew a maze.
static bool GhostOverFrame() {
    return Settings.ghostShown && StepFrame == G.FrameCount && StepFrame != 0 &&
           (Drawn.scene == DrawnMaze || Drawn.scene == DrawnMap);
}

// over seen through: share percent of it over the rest of under, in each of the three colours.
static uint16_t SeenThrough(uint16_t under, uint16_t over, int share) {
    const int shift[3] = {11, 5, 0}, mask[3] = {31, 63, 31};
    uint16_t mixed = 0;
    for (int i = 0; i < 3; i++) {
        const int u = under >> shift[i] & mask[i], o = over >> shift[i] & mask[i];
        mixed = uint16_t(mixed | (u + (o - u) * share / 100) << shift[i]);
    }
    return mixed;
}

// The inked picture at (x, y) of the shown picture, every unit-th pixel, cut to the maze view.
static void DrawGhostPicture(int side, int unit, int x, int y, bool mirrored) {
    for (int row = 0; row < side / unit; row++) {
        const int py = y + row;
        if (py < 0 || py >= MazeViewSize) continue;
        for (int column = 0; column < side / unit; column++) {
            const int px = x + column;
            const int sx = mirrored ? side - 1 - column * unit : column * unit;
            const uint16_t value = Inked[row * unit * side + sx];
            if (px < 0 || px >= MazeViewSize || value == SpriteKeyColour) continue;
            uint16_t& shown = Shown[py * ScreenWidth + px];
            shown = SeenThrough(shown, value, Settings.ghostOpacity);
        }
    }
}

const uint16_t* ShownPicture() {
    if (!GhostOverFrame()) return G.BackBuffer;
    memcpy(Shown, G.BackBuffer, sizeof Shown);
    const int unit = Drawn.scene == DrawnMap ? 2 : 1;
    int side = 0;
    PictureOf(Step, &side);
    DrawGhostPicture(side, unit, (Step.x - Drawn.scrollX) / unit, (Step.y - Drawn.scrollY) / unit,
                     Step.flags & GhostMirrored);
    return Shown;
}

bool GhostBetween(GhostSprite* sprite) {
    if (!GhostOverFrame()) return false;
    PictureOf(Step, &sprite->side);
    sprite->pixels = Inked;
    sprite->mirrored = Step.flags & GhostMirrored;
    sprite->x0 = Step.x;
    sprite->y0 = Step.y;
    sprite->x1 = Next.x;
    sprite->y1 = Next.y;
    sprite->shows = Settings.ghostOpacity;
    return true;
}

bool WriteShownPng(const char* path) {
    return HostWritePng(path, ShownPicture(), ScreenWidth, ScreenHeight);
}
