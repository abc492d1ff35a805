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

// The ghost over the frame just run (FrameCount counted), and where it stands at the next frame.
void ShowGhostStep(const GhostStep& step, const GhostStep& next);
void HideGhost();  // an overlay is presented (the pause): no ghost over it until the next frame

// The picture the player sees of the frame just drawn: the back buffer itself, or a copy of it
// with the ghost over it (at the opacity the ghost setting asks, unless it is hidden).
const uint16_t* ShownPicture();
bool WriteShownPng(const char* path);  // the shown picture of the last frame, as PNG

// The ghost between two frames: its picture over frame N, inked, and its places.
struct GhostSprite {
    const uint16_t* pixels;  // the picture in the ghost's ink, side x side, SpriteKeyColour unseen
    int side;                // its side
    bool mirrored;           // drawn left-right mirrored
    int x0, y0;              // world pixel of its top-left at frame N ...
    int x1, y1;              // ... and at frame N + 1
    int shows;               // percent of it seen over the maze
};
bool GhostBetween(GhostSprite* sprite);  // false when no ghost shows over the frame just run
