// Asking OpenGL for its renderer's name in a forked child, before the game's own SDL video starts,
// so that a driver that hangs or crashes takes only the child with it.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/gl_choice.h"
#include "platform/sdl_gl.h"

constexpr int ProbeNice = 10;  // the child asking OpenGL yields to the game

static pid_t ProbeChild = 0;  // the child asking OpenGL its name, 0 when none runs

// In a child: a hidden window with an OpenGL context, its renderer's name kept for the display.
[[noreturn]] static void ProbeGl(pid_t parent, const std::string& display,
                                 const char* (*glName)()) {
    HostLeaveToParent(int(parent));
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    setpriority(PRIO_PROCESS, 0, ProbeNice);
    const char* name = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window =
            SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window && SDL_GL_CreateContext(window)) name = glName();
    }
    KeepGlName(display, name && *name ? name : GlMissing);
    _exit(0);
}

void SdlStartGlProbe(const std::string& display, const char* (*glName)()) {
    if (ProbeChild > 0) return;
    pid_t parent = getpid();
    ProbeChild = fork();
    if (ProbeChild == 0) ProbeGl(parent, display, glName);
    if (ProbeChild < 0) ProbeChild = 0;
}

void SdlEndGlProbe() {
    if (ProbeChild <= 0) return;
    if (waitpid(ProbeChild, nullptr, WNOHANG) == 0) {
        kill(ProbeChild, SIGKILL);
        waitpid(ProbeChild, nullptr, 0);
    }
    ProbeChild = 0;
}
