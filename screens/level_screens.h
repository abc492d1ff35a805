// The level list after PLAY GAME, and the level-complete screen between levels.
#pragma once

struct GameGlobals;
struct ScreenItem;

constexpr int SwingMiddle = 140;       // row of "PREPARE FOR" at angle 0
constexpr int SwingLevelMiddle = 170;  // row of the level line at angle 0
constexpr int SwingHeight = 90;        // rows either side of the middle

void LevelSelectScreen();                      // ScreenLevelSelect
const ScreenItem& FirstLevelItem();            // LEVEL 1 (the daily run taps it for the player)
void LevelCompleteScreen();                    // ScreenLevelComplete
const char* SwingFault(const GameGlobals& g);  // the swing's rule g breaks, or nullptr

// Row of a swinging line of the level-complete screen whose middle is row middle, at an angle
// (TransitionAngle).
int SwingRow(int middle, int angle);
