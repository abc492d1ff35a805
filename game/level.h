// Level setup: a new run, and the maze, items, spiders and hero of the current level.
#pragma once

#include <cstdint>

constexpr int BonesPerLevel = 6;         // bones that finish every level
constexpr int SmallestMaze = 20;         // columns and rows of level 1
constexpr int LevelMax = INT16_MAX;      // the last level: finishing it plays it again
constexpr int SpiderStrengthBase = 20;   // weakest spider at placement
constexpr int SpiderStrengthRange = 50;  // strengths run from the base to base + 49

int LevelSide(int level);    // columns and rows of the maze of a level, 20 up to 100
int LevelSpiders(int side);  // spiders (and food items) in a maze of that side; half as many poison

void NewGame();     // score, energy and level back to the start, then BuildLevel
void BuildLevel();  // builds level Level: maze, niche items, spiders (150 at most), hero and camera
