// The new-high-score screen and its on-screen keyboard.
#pragma once

struct GameGlobals;

void NewHighScoreScreen();  // ScreenNewHighScore: the fixed part, then the keyboard
const char* NameEntryFault(const GameGlobals& g);  // the name's or keys' rule g breaks, or nullptr
// A name entry taken up from its suspend file after the score table was saved (scoresSaved), with
// this score in it, was confirmed before the game ended: its run has ended, so the game starts at
// the menu as after any ended run, and the score is not entered twice.
void TakeUpNameEntry(bool scoresSaved);
