// The ghost over the picture: a race's ghost drawn over the frame the player sees, in a copy of
// the back buffer that the host is shown and --screenshot-shown writes; the back buffer, the state
// dump and --screenshot never see it.
#pragma once

#include <cstdint>

constexpr uint8_t GhostMirrored = 1;  // GhostStep flags: the picture drawn mirrored ...
constexpr uint8_t GhostCloud = 2;     // ... the fight cloud (a tile) stands for the dog
constexpr uint8_t GhostOnMap = 4;     // ... the run showed its half-scale map

// One frame of the ghost's run: its dog's picture and where it stood in the maze.
struct GhostStep {
    int16_t x, y;    // world pixel of the picture's top-left corner
    int16_t level;   // 0-based level drawn; -1: no maze drawn (the level-complete screen)
    int8_t picture;  // HeroFrames slot, or the cloud's TileImages slot
    uint8_t flags;   // GhostMirrored, GhostCloud, GhostOnMap
};

void ShowGhostStep(const GhostStep& step);  // over the frame just run (FrameCount counted)
void HideGhost();  // an overlay is presented (the pause): no ghost over it until the next frame

// The picture the player sees of the frame just drawn: the back buffer itself, or a copy of it
// with the ghost over it (at the opacity the ghost setting asks, unless it is hidden).
const uint16_t* ShownPicture();
bool WriteShownPng(const char* path);  // the shown picture of the last frame, as PNG
