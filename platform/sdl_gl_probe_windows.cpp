// Windows has no fork to ask OpenGL away from the game: the automatic choice there keeps SDL's
// software renderer, and a player with a graphics card chooses OpenGL in the settings.
#include "platform/sdl_gl.h"

void SdlStartGlProbe(const std::string&, const char* (*)()) {}

void SdlEndGlProbe() {}
