// The game's picture: the maze or the half-scale map, the hero, one spider, the heads-up display.
#pragma once

#include <cstdint>

constexpr int MapReach = 250;  // world pixels of the map around the hero's box corner, each way
constexpr int MapHeroScreen =
    251;  // doubled view position of the hero's cell in the map (lands at 125, 125)
constexpr int DogInset = 2;        // the dog's 16 x 16 picture sits this far inside his 20 x 20 box
constexpr int SpiderInset = 1;     // a spider's 18 x 18 picture sits this far inside its box
constexpr int CloudTile = 6;       // the fight cloud: tile 6 or 7
constexpr int SpiderPictures = 5;  // a spider shows one of five pictures, chosen anew every frame
constexpr int HudTop = 240;        // first row of the heads-up display
constexpr int EnergyBarLeft = 101;  // column of the energy strip's first pixel
constexpr int EnergyBarTop = 244;   // first row of the energy strip
constexpr int EnergyBarRows = 12;   // rows of the energy strip

// World pixel at the maze view's top-left on one axis: the camera, or the map's corner.
int ViewScroll(int map, int camera, int hero);
void DrawMazeBackground();  // the normal view at the camera, or the map around the hero
void DrawHeroPicture();     // the dog, the fight cloud, or the half-size dog on the map
void DrawSpiderPicture(int slot, int x, int y,
                       int map);  // a spider at world (x, y), a random one of its five pictures
void DrawHud();                   // panel, labels, score, bones, poison, energy
void BlackEnergyBar(int energy);  // blacks the strip from its right end down to column energy
