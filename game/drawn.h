// What the last frame drew that moves from one frame to the next: the maze view's scroll, the
// dog's and each spider's picture and place, the menu's chase. The pictures a window shows between
// two frames are made from it; no rule of the game reads it.
#pragma once

#include <cstdint>

#include "core/globals.h"

// The moving scene a frame drew.
enum : int8_t {
    DrawnNothing,  // no moving scene (a front-end screen, or no frame yet)
    DrawnMaze,     // the game at full scale
    DrawnMap,      // the game's half-scale map
    DrawnChase,    // the main menu's chase
    DrawnSwing,    // the level-complete screen's two swinging lines
};

// One picture as it was handed to its blit.
struct DrawnPicture {
    int16_t x, y;       // the blit's position (the half-size blits halve it)
    int8_t picture;     // HeroFrames, SpiderFrames or (the cloud) TileImages slot; -1: not drawn
    int8_t mirrored;    // drawn left-right mirrored
    uint8_t unused[2];  // no hidden padding
};

// Where a runner stood as the frame began, before the frame moved it.
struct DrawnPlace {
    int16_t x, y;  // world pixels
};

constexpr int DrawnTakenMax = 4;  // items a frame may take after drawing the maze (one a key)

// A maze cell whose item a frame took after drawing it.
struct DrawnTaken {
    int16_t cell;   // cx * MazeStride + cy
    int8_t code;    // what the cell held when the frame drew it
    int8_t unused;  // no hidden padding
};

struct FrameDrawn {
    uint32_t frame;                     // FrameCount while it was drawn
    int8_t scene;                       // DrawnNothing .. DrawnChase
    int8_t cloud;                       // 1: the fight cloud, a tile, stood for the dog
    int16_t scrollX, scrollY;           // world pixel at the maze view's top-left corner
    DrawnPicture dog;                   // the dog (the cloud), or the menu's running dog
    int8_t takenCount;                  // entries of taken in use
    DrawnTaken taken[DrawnTakenMax];    // cells the frame's maze showed with their items
    DrawnPicture spiders[SpiderSlots];  // by slot; the menu's spider is slot 0, the level-complete
                                        // screen's lines (at x 0) slots 0 and 1
    DrawnPlace spidersBefore[SpiderSlots];  // each moving spider's place before the frame's step
};

extern FrameDrawn Drawn;  // what the last frame drew that moves

void ForgetDrawn();  // a frame begins: nothing of it is drawn yet
void NoteDrawn(DrawnPicture* at, int x, int y, int picture, int mirrored);  // one picture drawn
void NoteTaken(int cell, int code);  // an item taken from a cell the frame drew holding it
void NoteSpiderBefore(int slot);     // a spider's place as the frame is about to move it
