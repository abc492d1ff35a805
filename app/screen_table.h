// The screens: all the shell knows of each, one row a screen, in ScreenState order.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/globals.h"

using ScreenHandler = void (*)();  // one frame of a screen: its picture, then its input
// The first rule a screen's own fields in a state break, in words, or nullptr.
using ScreenCheck = const char* (*)(const GameGlobals&);

// What the shell, the suspend file, the hosts, the soak and the benchmarks know of one screen.
struct ScreenRow {
    int8_t state;           // its ScreenState value, the row's place in ScreenTable
    const char* name;       // one word: --list-screens, the soak, the benchmarks and tests use it
    ScreenHandler handler;  // draws a frame of it and takes the frame's input
    ScreenCheck check;      // the rules of the fields it keeps in a run, or nullptr for none
    int pages;              // pages it shows one at a time (HelpPage), 1 for most
    bool inRun;             // it belongs to a run in progress, which a suspend file keeps
    bool takesText;         // the keyboard types characters on it (P too, which pauses elsewhere)
    // The run has ended and its score goes into the table here: the menu's tune plays (a run's
    // other screens have the game's), and the run is on the disk before a frame may save the table.
    bool entersScore;
};

extern const ScreenRow ScreenTable[ScreenCount];  // every screen, in ScreenState order

const ScreenRow* ScreenOf(int state);  // the row of a ScreenState value; nullptr for none
bool ScreenInRun(int state);           // that screen belongs to a run in progress
bool ScreenTakesText();                // the screen shown now takes typed characters
bool ScreenEntersScore();              // the screen shown now may save the run's score to the table
int8_t ScreenMusic();                  // the tune a run taken up plays on the screen shown now
void ListScreens(FILE* out);           // "STATE NAME PAGES", a line a screen, for scripts

// The first rule the state g breaks, the run's or any screen's, in words, or nullptr when it keeps
// them all. Checked after every frame by the fuzzers and the soak, and on every suspended run
// before it is taken up.
const char* StateFault(const GameGlobals& g);
