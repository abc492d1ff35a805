// Motion between frames: the step from the frame just run to the next, made from what the frame
// drew and from the rules that say where the next one will draw, and the smooth or classic switch.
#include "app/picture/motion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/frame_timer.h"
#include "app/pause.h"
#include "app/picture/ghost_picture.h"
#include "app/settings/options.h"
#include "app/settings/settings.h"
#include "core/globals.h"
#include "game/drawn.h"
#include "game/game_frame.h"
#include "game/game_picture.h"
#include "game/hero.h"
#include "game/spiders.h"
#include "gfx/blit.h"
#include "screens/level_screens.h"
#include "screens/main_menu.h"

constexpr int LineRows = 16;       // a line of red text
constexpr uint32_t NoFrame = ~0u;  // SceneFrame before any scene is made

static uint16_t Lines[2][ScreenWidth * LineRows];  // the level-complete lines off frame N's picture
static BetweenScene Scene;                         // the step after the last frame
static uint32_t SceneFrame = NoFrame;              // FrameCount when Scene was made
static bool SceneSmooth = false;                   // ... and whether motion was smooth then
static bool SceneShows = false;      // pictures between frames would differ from the frame's
static uint32_t ShownFrameTick = 0;  // FrameStartTick of the frame the last one between followed
static int ShownSlot = 0;            // refreshes after that frame it was shown at

// The part that moves, its layer's size and its scroll from frame N to frame N + 1.
static void SetView(BetweenRect view, int x0, int y0, int x1, int y1) {
    Scene.view = view;
    Scene.layerW = int16_t(view.w + 2 * BetweenMargin);
    Scene.layerH = int16_t(view.h + 2 * BetweenMargin);
    Scene.scrollX0 = int16_t(x0);
    Scene.scrollY0 = int16_t(y0);
    Scene.scrollX1 = int16_t(x1);
    Scene.scrollY1 = int16_t(y1);
}

// One more picture moving from (x0, y0) to (x1, y1), layer units.
static void AddSprite(const uint16_t* pixels, int pitch, int side, int step, int mirrored, int x0,
                      int y0, int x1, int y1) {
    if (Scene.spriteCount == BetweenSpritesMax) return;
    Scene.sprites[Scene.spriteCount++] =
        BetweenSprite{pixels,        int16_t(pitch), int8_t(step),    int8_t(mirrored),
                      int16_t(side), int16_t(side),  SpriteKeyColour, int16_t(x0),
                      int16_t(y0),   int16_t(x1),    int16_t(y1)};
}

// Layer units of a blit position in a view scrolled to scroll (unit: world pixels a layer unit,
// which the half-size blits halve their position by).
static int Unit(int blit, int scroll, int unit) { return blit / unit + scroll / unit; }

// The dog, or the cloud in his place: where frame N drew him, where frame N + 1 will.
static void AddDog(int map, int scrollX1, int scrollY1) {
    const DrawnPicture& dog = Drawn.dog;
    const int unit = map ? 2 : 1, inset = map || Drawn.cloud ? 0 : DogInset;
    int x1 = map ? MapHeroScreen : G.HeroX - scrollX1 + inset;
    int y1 = map ? MapHeroScreen : G.HeroY - scrollY1 + inset;
    int x0 = Unit(dog.x, Drawn.scrollX, unit), y0 = Unit(dog.y, Drawn.scrollY, unit);
    x1 = Unit(x1, scrollX1, unit);
    y1 = Unit(y1, scrollY1, unit);
    if (Drawn.cloud)
        AddSprite(G.TileImages[dog.picture], TileSide, TileSide, 1, 0, x0, y0, x1, y1);
    else
        AddSprite(G.HeroFrames[dog.picture], DogSide, DogSide / unit, unit, dog.mirrored, x0, y0,
                  x1, y1);
}

// A spider drawn by frame N, or to be drawn by frame N + 1 (coming into the window: then at the
// place one step back, with a picture of its own, as frame N drew none).
static void AddSpider(int slot, int map, int scrollX1, int scrollY1) {
    const SpiderRecord& s = G.SpiderTable[slot];
    const DrawnPicture& drawn = Drawn.spiders[slot];
    const int unit = map ? 2 : 1;
    bool shown = s.active == 1 && SpiderInView(s.x, s.y, map, scrollX1, scrollY1);
    if (drawn.picture < 0 && !shown) return;
    int x1 = Unit(s.x - scrollX1 + SpiderInset, scrollX1, unit);
    int y1 = Unit(s.y - scrollY1 + SpiderInset, scrollY1, unit);
    int x0 = Unit(drawn.x, Drawn.scrollX, unit), y0 = Unit(drawn.y, Drawn.scrollY, unit);
    if (drawn.picture < 0) {
        const DrawnPlace& before = Drawn.spidersBefore[slot];
        x0 = Unit(before.x - Drawn.scrollX + SpiderInset, Drawn.scrollX, unit);
        y0 = Unit(before.y - Drawn.scrollY + SpiderInset, Drawn.scrollY, unit);
    } else if (s.active != 1) {
        x1 = x0, y1 = y0;
    }
    int picture = drawn.picture >= 0 ? drawn.picture : slot % SpiderPictures;
    AddSprite(G.SpiderFrames[picture], SpiderSide, SpiderSide / unit, unit, 0, x0, y0, x1, y1);
}

// A race's ghost, seen through, from its place over frame N to its place over frame N + 1.
static void AddGhost(int map, int scrollX1, int scrollY1) {
    GhostSprite g;
    if (!GhostBetween(&g) || Scene.spriteCount == BetweenSpritesMax) return;
    const int unit = map ? 2 : 1;
    AddSprite(g.pixels, g.side, g.side / unit, unit, g.mirrored,
              Unit(g.x0 - Drawn.scrollX, Drawn.scrollX, unit),
              Unit(g.y0 - Drawn.scrollY, Drawn.scrollY, unit),
              Unit(g.x1 - scrollX1, scrollX1, unit), Unit(g.y1 - scrollY1, scrollY1, unit));
    Scene.sprites[Scene.spriteCount - 1].shows = uint8_t(g.shows);
}

// What the maze's layer was drawn from: drawn again from the same, it would be the same.
struct LayerSource {
    int map, scrollX, scrollY;  // the view: the map or the maze, and its scroll
    int width, height;          // the maze's size
    int8_t grid[MazeCells];     // its cells, as the frame drew them
};

static LayerSource LayerFrom;         // what Scene.layer was last drawn from ...
static bool LayerHeld = false;        // ... while it holds that maze's layer
static int8_t CellsDrawn[MazeCells];  // the maze's cells as the last frame drew them

// Whether the layer holds the maze's view as the frame drew it.
static bool LayerIsFrom(int map) {
    return LayerHeld && LayerFrom.map == map && LayerFrom.scrollX == Drawn.scrollX &&
           LayerFrom.scrollY == Drawn.scrollY && LayerFrom.width == G.MazeWidth &&
           LayerFrom.height == G.MazeHeight && !memcmp(LayerFrom.grid, CellsDrawn, MazeCells);
}

// The maze view without its pictures, as the frame drew it (with the items it took after), a
// margin around it; drawn again only when any of that changed.
static void DrawLayerAsDrawn(int map) {
    memcpy(CellsDrawn, G.MazeGrid, MazeCells);
    for (int i = Drawn.takenCount - 1; i >= 0; i--)  // a cell taken twice shows its first code
        CellsDrawn[Drawn.taken[i].cell] = Drawn.taken[i].code;
    const MazeTarget layer = {Scene.layer, Scene.layerW, Scene.layerW, Scene.layerH, CellsDrawn};
    const int margin = BetweenMargin * (map ? 2 : 1);
    if (LayerIsFrom(map)) return;
    if (map)
        DrawMazeViewHalfInto(layer, Drawn.scrollX - margin, Drawn.scrollY - margin);
    else
        DrawMazeViewInto(layer, Drawn.scrollX - margin, Drawn.scrollY - margin);
    LayerFrom = LayerSource{map, Drawn.scrollX, Drawn.scrollY, G.MazeWidth, G.MazeHeight, {}};
    memcpy(LayerFrom.grid, CellsDrawn, MazeCells);
    LayerHeld = true;
}

// The game's step: the maze (or map) scrolling under the dog and the spiders; the exit icon stays.
static bool StepOfGame() {
    const int map = Drawn.scene == DrawnMap;
    if (G.ScreenState != ScreenGame || (G.MapView == 1) != map) return false;
    if (!map && (G.FightPhase != 0) != (Drawn.cloud != 0)) return false;
    const int unit = map ? 2 : 1;
    int x1 = ViewScroll(map, FollowCamera(G.CameraX, G.HeroX), G.HeroX);
    int y1 = ViewScroll(map, FollowCamera(G.CameraY, G.HeroY), G.HeroY);
    if (abs(x1 - Drawn.scrollX) / unit >= BetweenMargin ||
        abs(y1 - Drawn.scrollY) / unit >= BetweenMargin)
        return false;
    SetView(BetweenRect{0, 0, MazeViewSize, MazeViewSize}, Drawn.scrollX / unit,
            Drawn.scrollY / unit, x1 / unit, y1 / unit);
    DrawLayerAsDrawn(map);
    AddDog(map, x1, y1);
    for (int slot = 0; slot < SpiderSlots; slot++) AddSpider(slot, map, x1, y1);
    AddGhost(map, x1, y1);
    Scene.keeps[Scene.keepCount++] = BetweenRect{ExitIconX, 0, ExitIconSide, ExitIconSide};
    return true;
}

// A runner's place where frame N or N + 1 draws it not: out of sight, for the chase hides a
// runner whose last columns would still show at the left edge.
static int Unseen(int x, int side) { return ChaseSpriteShown(x) || x > 0 ? x : -side; }

// One runner of the chase: from where frame N drew it (or one step back, coming on screen; one that
// would have shown there pops up, as at the turn) to where frame N + 1 will draw it.
static void AddRunner(const DrawnPicture& drawn, int (*place)(int, int), int y,
                      const uint16_t* pictures, int side, int picture, int mirrored) {
    int x1 = place(G.MenuChasePos, G.MenuChaseDirection);
    if (drawn.picture < 0 && !ChaseSpriteShown(x1)) return;
    int x0 = drawn.picture >= 0 ? drawn.x : place(G.MenuChasePos - ChaseStep, G.MenuChaseDirection);
    if (drawn.picture < 0 && ChaseSpriteShown(x0)) x0 = -side;
    x0 = Unseen(x0, side);
    x1 = Unseen(x1, side);
    if (drawn.picture >= 0) picture = drawn.picture, mirrored = drawn.mirrored;
    AddSprite(pictures + picture * side * side, side, side, 1, mirrored, x0, y, x1, y);
}

// The menu's step: the dog and the spider running over the title picture's bottom rows.
static bool StepOfChase() {
    if (G.ScreenState != ScreenMainMenu) return false;
    const BetweenRect strip = {0, ChaseSpiderY, ScreenWidth, SpiderSide};
    SetView(strip, strip.x, strip.y, strip.x, strip.y);
    LayerHeld = false;
    memset(Scene.layer, 0, sizeof Scene.layer);
    for (int y = 0; y < strip.h; y++)
        memcpy(Scene.layer + (y + BetweenMargin) * Scene.layerW + BetweenMargin,
               G.MenuBackImage + (strip.y + y) * ScreenWidth, ScreenWidth * 2);
    AddRunner(Drawn.dog, ChaseDogX, ChaseDogY, G.HeroFrames[0], DogSide, G.MenuDogFrame,
              G.MenuChaseDirection == ChaseRight);
    AddRunner(Drawn.spiders[0], ChaseSpiderX, ChaseSpiderY, G.SpiderFrames[0], SpiderSide, 0, 0);
    return true;
}

// Whether a sprite at (x, y) in layer units, the view scrolled to (scrollX, scrollY), shows in it.
static bool InView(const BetweenSprite& s, int x, int y, int scrollX, int scrollY) {
    const BetweenRect& v = Scene.view;
    return x + s.w > scrollX && x < scrollX + v.w && y + s.h > scrollY && y < scrollY + v.h;
}

// Whether the pictures between frames would differ from the frame's: the view scrolls, or a
// sprite moves in it.
static bool SomethingMoves() {
    if (Scene.scrollX0 != Scene.scrollX1 || Scene.scrollY0 != Scene.scrollY1) return true;
    for (int i = 0; i < Scene.spriteCount; i++) {
        const BetweenSprite& s = Scene.sprites[i];
        bool still = (s.x0 == s.x1 && s.y0 == s.y1) || abs(s.x1 - s.x0) > BetweenLongestStep ||
                     abs(s.y1 - s.y0) > BetweenLongestStep;
        bool seen = InView(s, s.x0, s.y0, Scene.scrollX0, Scene.scrollY0) ||
                    InView(s, s.x1, s.y1, Scene.scrollX1, Scene.scrollY1);
        if (seen && !still) return true;
    }
    return false;
}

// A swinging line of the level-complete screen: lifted off frame N's picture where it differs from
// the backdrop (the rest left out by the red font's own key, a colour the font never draws), from
// its row in frame N to the row frame N + 1 draws it at.
static void AddLine(int line, int middle) {
    const int y0 = Drawn.spiders[line].y, y1 = SwingRow(middle, G.TransitionAngle);
    const uint16_t* shown = G.BackBuffer + y0 * ScreenWidth;
    const uint16_t* under = G.BackdropImage + y0 * ScreenWidth;
    for (int i = 0; i < ScreenWidth * LineRows; i++)
        Lines[line][i] = shown[i] == under[i] ? RedFontKeyColour : shown[i];
    Scene.sprites[Scene.spriteCount++] =
        BetweenSprite{Lines[line],      ScreenWidth, 1,           0, ScreenWidth, LineRows,
                      RedFontKeyColour, 0,           int16_t(y0), 0, int16_t(y1)};
}

// The level-complete screen's step: "PREPARE FOR" and the level's line swinging over the backdrop.
static bool StepOfSwing() {
    if (G.ScreenState != ScreenLevelComplete) return false;
    const int top = SwingMiddle - SwingHeight, bottom = SwingLevelMiddle + SwingHeight + LineRows;
    SetView(BetweenRect{0, int16_t(top), ScreenWidth, int16_t(bottom - top)}, 0, top, 0, top);
    LayerHeld = false;
    memset(Scene.layer, 0, sizeof Scene.layer);
    for (int y = 0; y < Scene.layerH; y++)
        memcpy(Scene.layer + y * Scene.layerW + BetweenMargin,
               G.BackdropImage + (top - BetweenMargin + y) * ScreenWidth, ScreenWidth * 2);
    AddLine(0, SwingMiddle);
    AddLine(1, SwingLevelMiddle);
    return true;
}

const BetweenScene& SceneAfterFrame() {
    if (SceneFrame == G.FrameCount && SceneSmooth == SmoothMotion()) return Scene;
    SceneFrame = G.FrameCount;
    SceneSmooth = SmoothMotion();
    Scene.picture = ShownPicture();  // an overlay borrows it only while it draws itself
    Scene.moves = SceneShows = false;
    Scene.serial++;
    Scene.spriteCount = 0;
    Scene.keepCount = 0;
    if (!SceneSmooth || Drawn.frame + 1 != G.FrameCount) return Scene;
    if (Drawn.scene == DrawnMaze || Drawn.scene == DrawnMap) Scene.moves = StepOfGame();
    if (Drawn.scene == DrawnChase) Scene.moves = StepOfChase();
    if (Drawn.scene == DrawnSwing) Scene.moves = StepOfSwing();
    SceneShows = Scene.moves && SomethingMoves();
    return Scene;
}

// Milliseconds until the next picture between frames (the refreshes since the frame it is, in
// *slot), or -1 when none is wanted before the next frame. A display that waits takes one whenever
// its refresh comes before the frame; any other one a whole number of refreshes after the frame's
// own picture, while at least a quarter of a refresh remains before the next frame.
static double UntilBetween(uint32_t now, int* slot) {
    if (!SmoothMotion() || GamePaused() || !HostShowsBetween() || (SceneAfterFrame(), !SceneShows))
        return -1;
    const HostDisplayTiming display = HostGetDisplayTiming();
    const double refresh = display.refreshMs, since = int32_t(now - G.FrameStartTick);
    const double untilFrame = FrameStepMs - since;
    *slot = 0;
    if (display.waits) return untilFrame > refresh ? 0 : -1;
    *slot = ShownFrameTick == G.FrameStartTick ? ShownSlot + 1 : 1;
    if (*slot * refresh < since - refresh) *slot = int(since / refresh);  // fallen behind
    const double until = *slot * refresh - since;
    if (untilFrame - until < refresh / 4) return -1;
    return until >= 1 ? until : 0;  // the host's ticks are whole milliseconds
}

void ShowBetweenWhenDue() {
    const uint32_t now = HostTicks();
    int slot = 0;
    if (UntilBetween(now, &slot) != 0) return;
    ShownFrameTick = G.FrameStartTick;
    ShownSlot = slot;
    HostShowBetween(SceneAfterFrame(), int32_t(now - G.FrameStartTick) / double(FrameStepMs));
}

void ShowBetweenNow(double fraction) {
    if (!SmoothMotion() || GamePaused() || !HostShowsBetween()) return;
    const BetweenScene& scene = SceneAfterFrame();
    if (SceneShows) HostShowBetween(scene, fraction);
}

uint32_t UntilBetweenMs(uint32_t restMs) {
    int slot = 0;
    const double until = UntilBetween(HostTicks(), &slot);
    return until < 0 || until >= restMs ? restMs : uint32_t(until + 0.999);
}

bool WriteBetweenPng(const char* path) {
    static uint32_t pixels[BackBufferPixels];
    const BetweenScene& scene = SceneAfterFrame();
    const uint32_t* colours = BetweenColours(Settings.host.display, BetweenRgb);
    ComposeFrame(scene.picture, colours, 1, pixels, ScreenWidth);
    ComposeBetween(scene, 0.5, colours, 1, BetweenViewIn(scene, 1, pixels, ScreenWidth),
                   ScreenWidth);
    return HostWritePngRgb(fopen(path, "wb"), pixels, ScreenWidth, ScreenHeight);
}
