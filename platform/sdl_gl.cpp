// The SDL backend's renderer: OpenGL's renderer name decides between OpenGL and software, and
// whether presents wait for the display.
#include "platform/sdl_gl.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/gl_choice.h"

constexpr unsigned GlRendererString = 0x1F01;  // GL_RENDERER, for glGetString

// What names the display: SDL's video driver and the display the window goes to.
static std::string DisplayKey() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    const char* x = getenv("DISPLAY");
    return std::string(driver ? driver : "") + ":" + (wayland ? wayland : x ? x : "");
}

// OpenGL's renderer name in the current context; null without one.
static const char* CurrentGlName() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(GlRendererString) : nullptr;
    return reinterpret_cast<const char*>(name);
}

HostRenderer SdlChooseRenderer(HostRenderer asked, bool mayAsk) {
    if (asked != RendererAuto) return asked;
    const std::string display = DisplayKey(), kept = KeptGlName(display);
    if (!kept.empty())
        return GlRendererIsSoftware(kept.c_str()) ? RendererSoftware : RendererOpenGl;
    if (mayAsk) SdlStartGlProbe(display, CurrentGlName);
    return RendererSoftware;
}

bool SdlSyncToDisplay(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED))
        return false;
    const char* name = SDL_GL_GetCurrentContext() ? CurrentGlName() : nullptr;
    return name && !GlRendererIsSoftware(name) && SDL_RenderSetVSync(renderer, 1) == 0;
}
