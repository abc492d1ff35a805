// The score file "Mhighscore.dat": a byte image of the high-score table, read and saved safely.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/globals.h"

constexpr char ScoreFileName[] = "Mhighscore.dat";  // the score file, in the program's folder
constexpr size_t HighScoreFileBytes = sizeof G.HighScoreTable;  // 200 bytes: ten 20-byte records

void LoadHighScores();  // the stored table read over the defaults
void SaveHighScores();  // writes the table to the file, never leaving a torn file behind

// One score file rewritten by two games that share it (two tabs of the web edition): theirs, the
// file as it stands now, gains the entries this game's own file (ours) holds beyond base (the file
// as this game last read or wrote it), each placed as a new score is, below equal ones. Each file
// is read as LoadHighScores reads one, over the default table; out gets HighScoreFileBytes.
void MergeHighScoreFiles(const uint8_t* ours, size_t oursSize, const uint8_t* base, size_t baseSize,
                         const uint8_t* theirs, size_t theirsSize, uint8_t* out);
