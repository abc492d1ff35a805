// The three help pages.
#pragma once

constexpr int HelpPages = 3;  // pages 0, 1 and 2 (HelpPage); the last one leads back to the menu

void HelpScreen();  // ScreenHelp
