// The level list after PLAY GAME, and the level-complete screen between levels.
#pragma once

struct GameGlobals;
struct ScreenItem;

void LevelSelectScreen();                      // ScreenLevelSelect
const ScreenItem& FirstLevelItem();            // LEVEL 1 (the daily run taps it for the player)
void LevelCompleteScreen();                    // ScreenLevelComplete
const char* SwingFault(const GameGlobals& g);  // the swing's rule g breaks, or nullptr
