// The picture's size: the handheld's portrait screen, which every host shows and every tool draws.
#pragma once

constexpr int ScreenWidth = 240;                              // back buffer width in pixels
constexpr int ScreenHeight = 320;                             // back buffer height in pixels
constexpr int BackBufferPixels = ScreenWidth * ScreenHeight;  // 76,800 RGB565 pixels
