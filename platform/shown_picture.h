// The picture a window or a page shows: the panel decoded after every frame, the game's own
// picture kept apart from an overlay (the pause's dimmed one) for screenshots and for the return.
#pragma once

#include <cstdint>

#include "platform/host.h"

void PictureOpen(HostDisplayMode mode);      // lays out the panel; a black picture, no overlay
void PictureRelayout(HostDisplayMode mode);  // another panel; the pictures stay until the next
const uint32_t* PictureDecode();  // the frame just drawn as 0xRRGGBB: the game's, or the overlay's
const uint32_t* PictureOfGame();  // the game's own picture last decoded
void PictureSetOverlay(bool on);  // frames from now on are an overlay, or the game's own again
