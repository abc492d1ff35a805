// The new-high-score screen and its on-screen keyboard.
#pragma once

struct GameGlobals;

void NewHighScoreScreen();  // ScreenNewHighScore: the fixed part, then the keyboard
const char* NameEntryFault(const GameGlobals& g);  // the name's or keys' rule g breaks, or nullptr
