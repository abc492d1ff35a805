// The main menu: the title picture, four items and the chase under the picture.
#pragma once

struct GameGlobals;

void MainMenuScreen();                         // ScreenMainMenu
const char* ChaseFault(const GameGlobals& g);  // the chase's rule g breaks, or nullptr
