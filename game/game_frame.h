// One frame of the game: camera, picture, hero, spiders, fights and the heads-up display.
#pragma once

constexpr int ExitIconX = 224;    // exit icon over the top-right corner of the view, at row 0
constexpr int ExitIconSide = 16;  // its width and height

void GameFrame();  // ScreenGame
