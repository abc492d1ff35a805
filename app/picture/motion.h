// Motion between frames: the step from the last frame to the next that pictures between frames
// are made from, and when the window shows them (motion = smooth, read at every picture).
#pragma once

#include "platform/between.h"

// The step from the frame just run to the next, made at the first call after a frame: frame N's
// picture, and what moves on it unless something jumps (a new screen or level, the map switched,
// the fight cloud come or gone) or motion is classic.
const BetweenScene& SceneAfterFrame();

// A pass of the loop with no frame due: the window shows the picture between frames when the
// display can show a new one (not while paused, not in classic motion, not when nothing moves).
void ShowBetweenWhenDue();
// A host that shows a picture on every refresh (a browser): the picture a fraction of the way from
// the last frame to the next, when something moves.
void ShowBetweenNow(double fraction);
// How long the loop may rest before the next picture between frames is due (at most restMs).
uint32_t UntilBetweenMs(uint32_t restMs);

// The picture half-way from the last frame to the next at scale 1, in the panel's colours, as a
// PNG file.
bool WriteBetweenPng(const char* path);
