// The three help pages.
#pragma once

struct GameGlobals;

constexpr int HelpPages = 3;  // pages 0, 1 and 2 (HelpPage); the last one leads back to the menu

void HelpScreen();                            // ScreenHelp
const char* HelpFault(const GameGlobals& g);  // the help page's rule g breaks, or nullptr
