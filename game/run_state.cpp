// What the game's state holds whatever happened: the maze, the hero, the spiders, the counters.
#include "game/run_state.h"

#include "core/directions.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/spiders.h"

constexpr int LastCellCode = CellTaken;  // cell codes outside maze generation run 0..5
constexpr int LastHeroFrame = 7;         // walk pictures 0..7
constexpr int SpiderStrengthMax = SpiderStrengthBase + SpiderStrengthRange - 1;  // strongest

static int CellOf(const GameGlobals& g, int x, int y) {
    return g.MazeGrid[(x / CellSize) * MazeStride + y / CellSize];
}

// A 20-pixel box at (x, y) inside the maze, lying on open cells only, aligned on one axis at least.
static bool BoxOnOpenCells(const GameGlobals& g, int x, int y) {
    if (x < 0 || y < 0 || x > (g.MazeWidth - 1) * CellSize || y > (g.MazeHeight - 1) * CellSize)
        return false;
    if (x % CellSize != 0 && y % CellSize != 0) return false;
    return CellOf(g, x, y) == CellOpen && CellOf(g, x + CellSize - 1, y + CellSize - 1) == CellOpen;
}

// The cell boundary a walk from p reaches going step (-1, 0 or 1) pixels at a time.
static int Ahead(int p, int step) {
    if (step > 0) return (p / CellSize + 1) * CellSize;
    if (step < 0) return p % CellSize ? p - p % CellSize : p - CellSize;
    return p;
}

// The maze is the one built for the level (the level-complete screen counts the next level
// already), with its counts; every cell of the grid holds a cell code.
static const char* MazeFault(const GameGlobals& g) {
    const int built = g.ScreenState == ScreenLevelComplete ? g.Level - 1 : g.Level;
    if (g.MazeWidth != LevelSide(built) || g.MazeHeight != g.MazeWidth)
        return "the maze's size is not its level's";
    if (g.SpiderCount != LevelSpiders(g.MazeWidth) || g.PoisonCount != g.SpiderCount / 2)
        return "the spider counts are not the level's";
    for (int8_t cell : g.MazeGrid)
        if (!Within(cell, CellOpen, LastCellCode)) return "a maze cell holds an unknown code";
    for (int16_t slot : g.SpiderOccupancy)
        if (!Within(slot, 0, SpiderSlots)) return "the spider occupancy names no slot";
    return nullptr;
}

// A walk under way stays on its step grid: only there does it stop at the next cell.
static const char* HeroFault(const GameGlobals& g) {
    if (!Flag(g.HeroMoving) || !Within(g.HeroDirection, HeroNone, HeroDown))
        return "the hero's walk is unknown";
    if (g.HeroMoving && g.HeroDirection == HeroNone) return "the hero walks nowhere";
    if (!g.HeroMoving && (g.HeroX % CellSize || g.HeroY % CellSize))
        return "the hero stands between cells";
    if (g.HeroX % HeroStep || g.HeroY % HeroStep) return "the hero is off his step grid";
    if (!BoxOnOpenCells(g, g.HeroX, g.HeroY)) return "the hero is on a wall or outside the maze";
    const int d = g.HeroMoving ? int(g.HeroDirection) : int(HeroNone);
    const int toX = Ahead(g.HeroX, HeroStepX[d]), toY = Ahead(g.HeroY, HeroStepY[d]);
    if (toX % CellSize || toY % CellSize || !BoxOnOpenCells(g, toX, toY))
        return "the hero walks into a wall";
    if (!Within(g.HeroFrame, 0, LastHeroFrame) || g.HeroFrameTimer < 0)
        return "the hero's picture is unknown";
    // The camera follows at a frame's start, the hero steps after.
    if (!Within(g.HeroX - g.CameraX, CameraNear - HeroStep, CameraFar + HeroStep) ||
        !Within(g.HeroY - g.CameraY, CameraNear - HeroStep, CameraFar + HeroStep))
        return "the camera has lost the hero";
    return nullptr;
}

// A roaming spider keeps the strength it was placed with; the one fought has some left.
static const char* SpiderFault(const GameGlobals& g) {
    for (const SpiderRecord& s : g.SpiderTable) {
        if (!Flag(s.active)) return "a spider is neither roaming nor gone";
        if (!s.active) continue;
        if (!Within(s.direction, SpiderRight, SpiderUp) ||
            !Within(s.stepsLeft, 0, SpiderStepFrames) ||
            !Within(s.strength, SpiderStrengthBase, SpiderStrengthMax))
            return "a spider's walk or strength is unknown";
        if (s.stepsLeft == 0 && (s.x % CellSize || s.y % CellSize))
            return "a spider stands between cells";
        if (!BoxOnOpenCells(g, s.x, s.y)) return "a spider is on a wall or outside the maze";
        const int toX = s.x + SpiderStep * SpiderStepX[s.direction] * s.stepsLeft;
        const int toY = s.y + SpiderStep * SpiderStepY[s.direction] * s.stepsLeft;
        if (toX % CellSize || toY % CellSize || !BoxOnOpenCells(g, toX, toY))
            return "a spider walks into a wall";
    }
    const SpiderRecord& fought = g.SpiderTable[g.FightSpider];
    if (g.FightPhase && (fought.active || !Within(fought.strength, 1, SpiderStrengthMax)))
        return "the spider fought is unknown";
    return nullptr;
}

static const char* RunFault(const GameGlobals& g) {
    if (!Within(g.Level, 0, LevelMax) || !Within(g.Score, 0, ScoreMax) || g.UnusedRun ||
        g.FrameCount > FrameCountMax)
        return "the level, the score or the frame count is out of range";
    if (!Within(g.Energy, 0, MaxEnergy)) return "the energy is out of range";
    if (g.BonesNeeded != BonesPerLevel || !Within(g.BonesCollected, 0, g.BonesNeeded))
        return "the bones are out of range";
    if (!Flag(g.PoisonCarried) || !Flag(g.MapView) || !Within(g.FightPhase, 0, FightRoundPhase) ||
        !Within(g.FightSpider, 0, SpiderSlots - 1))
        return "the poison, the map or the fight is out of range";
    return nullptr;
}

// The screen shown and the sound switch.
static const char* ScreenFault(const GameGlobals& g) {
    if (!Within(g.ScreenState, 0, ScreenCount - 1) || !Flag(g.SoundOn))
        return "the screen or the sound switch is unknown";
    return nullptr;
}

// The counters and the screen first: the maze and the spiders are read by them.
const char* RunStateFault(const GameGlobals& g) {
    const char* fault = RunFault(g);
    if (!fault) fault = ScreenFault(g);
    if (!fault) fault = MazeFault(g);
    if (!fault) fault = HeroFault(g);
    if (!fault) fault = SpiderFault(g);
    return fault;
}
