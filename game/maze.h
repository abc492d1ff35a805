// Maze generation: a perfect maze carved depth-first, the way back kept in the cells.
#pragma once

void GenerateMaze();  // fills all of MazeGrid for MazeWidth x MazeHeight (20 .. 100 each, as
                      // BuildLevel sets them); draws rooms - 1 numbers
