// The level list after PLAY GAME, and the level-complete screen between levels.
#pragma once

struct GameGlobals;

void LevelSelectScreen();                      // ScreenLevelSelect
void LevelCompleteScreen();                    // ScreenLevelComplete
const char* SwingFault(const GameGlobals& g);  // the swing's rule g breaks, or nullptr
