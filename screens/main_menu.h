// The main menu: the title picture, four items and the chase under the picture.
#pragma once

struct GameGlobals;
struct ScreenItem;

constexpr int ChaseStep = 2;       // pixels the chase moves a frame
constexpr int ChaseDogY = 176;     // top row of the chase's dog
constexpr int ChaseSpiderY = 174;  // top row of the chase's spider

void MainMenuScreen();                         // ScreenMainMenu
const ScreenItem& PlayGameItem();              // PLAY GAME (the daily run taps it for the player)
const char* ChaseFault(const GameGlobals& g);  // the chase's rule g breaks, or nullptr

// Where the chase draws its dog and its spider at a place of the pass (MenuChasePos) running one
// way (MenuChaseDirection); each is drawn only while ChaseSpriteShown.
int ChaseDogX(int pos, int direction);
int ChaseSpiderX(int pos, int direction);
bool ChaseSpriteShown(int x);  // -16 < x < 240
