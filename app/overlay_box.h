// The box an overlay asks in: black, edged in white, over the middle of the picture, with lines
// of the raster font centred in it. The settings' questions and the name prompt use it.
#pragma once

constexpr int OverlayBoxLines = 6;   // lines of text a box holds
constexpr int OverlayBoxChars = 27;  // characters a line holds

void DrawOverlayBox();                                // the box, empty, in the back buffer
void DrawOverlayBoxLine(int line, const char* text);  // text centred on line 0 .. 5 of it
