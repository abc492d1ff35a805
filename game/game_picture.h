// The game's picture: the maze or the half-scale map, the hero, one spider, the heads-up display.
#pragma once

#include <cstdint>

constexpr int MapReach = 250;  // world pixels of the map around the hero's box corner, each way

void DrawMazeBackground();  // the normal view at the camera, or the map around the hero
void DrawHeroPicture();     // the dog, the fight cloud, or the half-size dog on the map
void DrawSpiderPicture(int x, int y,
                       int map);  // a spider at world (x, y), a random one of its five pictures
void DrawHud();                   // panel, labels, score, bones, poison, energy
