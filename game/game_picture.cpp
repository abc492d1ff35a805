// The game's picture: the maze or the half-scale map, the hero, one spider, the heads-up display.
#include "game/game_picture.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/random.h"
#include "game/drawn.h"
#include "gfx/blit.h"
#include "gfx/font.h"

constexpr int HudTop = 240;         // first row of the heads-up display
constexpr int EnergyBarLeft = 101;  // column of the energy strip's first pixel
constexpr int EnergyBarTop = 244;   // first row of the energy strip
constexpr int EnergyBarRows = 12;   // rows of the energy strip
constexpr int MirroredFrames = 6;   // HeroFrame 6 and 7 are frames 0 and 1 drawn mirrored
constexpr int CloudPictures = 2;    // ... of the two cloud tiles
constexpr int BoneTile = 3;         // a bone in its slot of the heads-up display
constexpr int PoisonTile = 4;       // the poison carried
constexpr int EmptyNicheTile = 5;   // a slot still empty
constexpr int HudValueX = 100;      // left edge of the score, the bone slots and the poison slot
constexpr int BoneSlotY = 260;      // top row of the bone slots
constexpr int PoisonSlotY = 280;    // top row of the poison slot
constexpr int ScoreY = 302;         // top row of the score
constexpr int BoneSlotsMax = 7;     // slots that fit between x 100 and the screen's right edge

// Red font labels of the heads-up display.
struct HudLabel {
    const char* text;  // the label
    int y;             // its top row, at x 2
};
static const HudLabel HudLabels[] = {
    {"ENERGY", 242},
    {"BONES", 262},
    {"POISON", 282},
    {"SCORE", 302},
};

int ViewScroll(int map, int camera, int hero) { return map ? hero - MapReach : camera; }

void DrawMazeBackground() {
    const int map = G.MapView == 1;
    Drawn.scene = map ? DrawnMap : DrawnMaze;
    Drawn.scrollX = int16_t(ViewScroll(map, G.CameraX, G.HeroX));
    Drawn.scrollY = int16_t(ViewScroll(map, G.CameraY, G.HeroY));
    if (map)
        DrawMazeViewHalf(Drawn.scrollX, Drawn.scrollY);
    else
        DrawMazeView(Drawn.scrollX, Drawn.scrollY);
}

void DrawHeroPicture() {
    int x = G.HeroX - G.CameraX, y = G.HeroY - G.CameraY;
    Drawn.cloud = G.MapView != 1 && G.FightPhase != 0;
    if (G.MapView == 1) {
        NoteDrawn(&Drawn.dog, MapHeroScreen, MapHeroScreen, 0, 0);
        DrawDogSpriteHalf(0, MapHeroScreen, MapHeroScreen);
    } else if (Drawn.cloud) {
        NoteDrawn(&Drawn.dog, x, y, CloudTile + Rand() % CloudPictures, 0);
        DrawTile(Drawn.dog.picture, x, y);
    } else {
        int mirrored = G.HeroFrame >= MirroredFrames;
        NoteDrawn(&Drawn.dog, x + DogInset, y + DogInset, G.HeroFrame - mirrored * MirroredFrames,
                  mirrored);
        DrawDogSprite(Drawn.dog.picture, Drawn.dog.x, Drawn.dog.y, mirrored);
    }
}

void DrawSpiderPicture(int slot, int x, int y, int map) {
    DrawnPicture& at = Drawn.spiders[slot];
    NoteDrawn(&at, x - Drawn.scrollX + SpiderInset, y - Drawn.scrollY + SpiderInset,
              Rand() % SpiderPictures, 0);
    if (map)
        DrawSpiderSpriteHalf(at.picture, at.x, at.y);
    else
        DrawSpiderSprite(at.picture, at.x, at.y);
}

// Blacks the strip from its right end down to column energy.
static void BlackEnergyBar(int energy) {
    if (energy > MaxEnergy) return;
    if (energy < 0) energy = 0;  // the strip ends at its own left edge
    for (int y = EnergyBarTop; y < EnergyBarTop + EnergyBarRows; y++) {
        uint16_t* row = G.BackBuffer + y * ScreenWidth + EnergyBarLeft;
        memset(row + energy, 0, size_t(MaxEnergy + 1 - energy) * sizeof *row);
    }
}

static void DrawHudText() {
    for (const HudLabel& label : HudLabels) DrawRedText(label.text, 2, label.y);
    char score[16];
    snprintf(score, sizeof score, "%.5d", int(G.Score));
    DrawRedText(score, HudValueX, ScoreY);
}

static void DrawHudSlots() {
    for (int i = 0; i < G.BonesNeeded && i < BoneSlotsMax; i++)
        DrawTile(i < G.BonesCollected ? BoneTile : EmptyNicheTile, HudValueX + CellSize * i,
                 BoneSlotY);
    DrawTile(G.PoisonCarried != 0 ? PoisonTile : EmptyNicheTile, HudValueX, PoisonSlotY);
}

void DrawHud() {
    memcpy(G.BackBuffer + HudTop * ScreenWidth, G.HudPanelImage, sizeof G.HudPanelImage);
    DrawHudText();
    DrawHudSlots();
    BlackEnergyBar(G.Energy);
}
