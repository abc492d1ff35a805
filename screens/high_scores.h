// The high-score table and the screen that shows it.
#pragma once

#include <cstdint>

#include "core/globals.h"

constexpr int NameField = int(sizeof HighScoreEntry::name);  // 12 bytes, not always terminated

void FillDefaultHighScores(HighScoreEntry* table);  // ten times "Murko-Dog", 100 down to 10
void SetDefaultHighScores();                        // the game's table to its defaults
// Makes room in a table for a score, below every equal one: the rows from there on move down one
// place and the last drops out. The row made, or HighScoreEntries when the score does not place.
int MakeRoomForScore(HighScoreEntry* table, int32_t score);
void InsertHighScore(int32_t score,
                     const char* name);  // places a run below equal scores; name: 20-byte buffer
void HighScoreScreen();                  // ScreenHighScores: the table and its OK button
