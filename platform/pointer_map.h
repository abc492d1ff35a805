// Where the 240 x 320 picture sits in the window, and which screen pixel a pointer lands on.
#pragma once

#include <cstdint>

#include "core/screen.h"

// The picture's place in the window's drawable, in drawable pixels.
struct PictureRect {
    int x, y;  // top-left corner
    int w, h;  // size: a whole multiple of 240 x 320 whenever the drawable is big enough
};

// Rows (at the picture's own scale) the window keeps under the picture: a race's splits; 0 none.
void KeepRowsBelowPicture(int rows);
int RowsBelowPicture();

// Largest whole-number scale at which the picture and the rows kept below it fit the drawable,
// centred with black bars around them. A drawable smaller than that gets them shrunk to fit,
// keeping their shape.
PictureRect FitPicture(int drawableW, int drawableH);
PictureRect BelowPicture(const PictureRect& fit);  // where the rows below go, under fit

// Window scale for a start without --scale: the largest whole number whose window (the rows below
// the picture included), with a title bar of titleH points, fits the usable desktop; at least 1.
int ChooseWindowScale(int usableW, int usableH, int titleH);

// Maps a pointer at (x, y) in window points to a screen pixel. The drawable may have more pixels
// than the window has points (HiDPI). False when the point lies outside the picture.
bool MapWindowPoint(int windowW, int windowH, int drawableW, int drawableH, double x, double y,
                    int32_t* screenX, int32_t* screenY);
