// The SDL backend's renderer: OpenGL's renderer name decides between OpenGL and software, and
// whether presents wait for the display.
#include "platform/sdl_gl.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/gl_choice.h"

constexpr unsigned GlRendererString = 0x1F01;  // GL_RENDERER, for glGetString
constexpr int ProbeNice = 10;                  // the child asking OpenGL yields to the game

static pid_t ProbeChild = 0;  // the child asking OpenGL its name, 0 when none runs

// What names the display: SDL's video driver and the display the window goes to.
static std::string DisplayKey() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    const char* x = getenv("DISPLAY");
    return std::string(driver ? driver : "") + ":" + (wayland ? wayland : x ? x : "");
}

// The renderer name of OpenGL in the current context; null without one.
static const char* CurrentGlName() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(GlRendererString) : nullptr;
    return reinterpret_cast<const char*>(name);
}

// In a child: a hidden window with an OpenGL context, its renderer's name kept for the display.
[[noreturn]] static void ProbeGl(pid_t parent, const std::string& display) {
    HostLeaveToParent(int(parent));
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    setpriority(PRIO_PROCESS, 0, ProbeNice);
    const char* name = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window =
            SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window && SDL_GL_CreateContext(window)) name = CurrentGlName();
    }
    KeepGlName(display, name && *name ? name : GlMissing);
    _exit(0);
}

HostRenderer SdlChooseRenderer(HostRenderer asked, bool mayAsk) {
    if (asked != RendererAuto) return asked;
    const std::string display = DisplayKey(), kept = KeptGlName(display);
    if (!kept.empty())
        return GlRendererIsSoftware(kept.c_str()) ? RendererSoftware : RendererOpenGl;
    if (!mayAsk || ProbeChild > 0) return RendererSoftware;
    pid_t parent = getpid();
    ProbeChild = fork();
    if (ProbeChild == 0) ProbeGl(parent, display);
    if (ProbeChild < 0) ProbeChild = 0;
    return RendererSoftware;
}

bool SdlSyncToDisplay(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED))
        return false;
    const char* name = SDL_GL_GetCurrentContext() ? CurrentGlName() : nullptr;
    return name && !GlRendererIsSoftware(name) && SDL_RenderSetVSync(renderer, 1) == 0;
}

void SdlEndGlProbe() {
    if (ProbeChild <= 0) return;
    if (waitpid(ProbeChild, nullptr, WNOHANG) == 0) {
        kill(ProbeChild, SIGKILL);
        waitpid(ProbeChild, nullptr, 0);
    }
    ProbeChild = 0;
}
