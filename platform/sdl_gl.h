// The SDL backend's choice of renderer: OpenGL where it runs on a graphics card, presenting in
// step with the display, and the software renderer elsewhere.
#pragma once

#include "platform/host.h"

struct SDL_Renderer;

// The renderer to make for the one asked: auto becomes OpenGL when this display's OpenGL is known
// to run on a graphics card, else software; when it is not yet known and mayAsk (before SDL video,
// as this must be), a child asks OpenGL for its renderer's name, for the next start to go by.
HostRenderer SdlChooseRenderer(HostRenderer asked, bool mayAsk);

// Presents of an OpenGL renderer on a graphics card wait for the display's refresh; true when they
// now do (never on a software rasteriser, whose waits would only cost time).
bool SdlSyncToDisplay(SDL_Renderer* renderer);

void SdlEndGlProbe();  // the child asking OpenGL goes, if it still runs
