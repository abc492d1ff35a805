// The level list after PLAY GAME, and the level-complete screen between levels.
#pragma once

constexpr int SwingMiddle = 140;       // row of "PREPARE FOR" at angle 0
constexpr int SwingLevelMiddle = 170;  // row of the level line at angle 0
constexpr int SwingHeight = 90;        // rows either side of the middle

void LevelSelectScreen();    // ScreenLevelSelect
void LevelCompleteScreen();  // ScreenLevelComplete

// Row of a swinging line of the level-complete screen whose middle is row middle, at an angle
// (TransitionAngle).
int SwingRow(int middle, int angle);
