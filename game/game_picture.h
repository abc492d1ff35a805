// The game's picture: the maze or the half-scale map, the hero, one spider, the heads-up display.
#pragma once

#include <cstdint>

constexpr int MapReach = 250;  // world pixels of the map around the hero's box corner, each way
constexpr int MapHeroScreen = 251;  // the hero's cell in the doubled map view (lands at 125, 125)
constexpr int DogInset = 2;        // the dog's 16 x 16 picture sits this far inside his 20 x 20 box
constexpr int SpiderInset = 1;     // a spider's 18 x 18 picture sits this far inside its box
constexpr int CloudTile = 6;       // the fight cloud: tile 6 or 7, chosen anew every frame
constexpr int SpiderPictures = 5;  // a spider shows one of five pictures, chosen anew every frame

// World pixel at the maze view's top-left on one axis: the camera, or the map's corner.
int ViewScroll(int map, int camera, int hero);
void DrawMazeBackground();  // the normal view at the camera, or the map around the hero
void DrawHeroPicture();     // the dog, the fight cloud, or the half-size dog on the map
void DrawSpiderPicture(int slot, int x, int y,
                       int map);  // a spider at world (x, y), a random one of its five pictures
void DrawHud();                   // panel, labels, score, bones, poison, energy
