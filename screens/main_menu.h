// The main menu: the title picture, four items and the chase under the picture.
#pragma once

struct GameGlobals;
struct ScreenItem;

void MainMenuScreen();                         // ScreenMainMenu
const ScreenItem& PlayGameItem();              // PLAY GAME (the daily run taps it for the player)
const char* ChaseFault(const GameGlobals& g);  // the chase's rule g breaks, or nullptr
