// The new-high-score screen and its on-screen keyboard.
#pragma once

struct GameGlobals;

void NewHighScoreScreen();  // ScreenNewHighScore: the fixed part, then the keyboard
void NameKeyboard();        // the name, the cursor and the keys; at most one tap or typed key
const char* NameEntryFault(const GameGlobals& g);  // the name's or keys' rule g breaks, or nullptr
