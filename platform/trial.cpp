// A trial run in a forked child process: what might end or hang the process ends or hangs only
// the child (an audio driver that asserts on a device it never opened, or waits for ever on one).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host.h"

bool HostTrialInChild(int (*trial)(const void* argument), const void* argument, const char* const*,
                      int32_t limitMs) {
    fflush(stdout);
    fflush(stderr);
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) return errno == ENOSYS;  // no processes to try it in (a browser): tried there
    if (child == 0) {
        HostLeaveToParent(parent);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        _exit(trial(argument));
    }
    uint32_t start = HostTicks();
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && int32_t(HostTicks() - start) < limitMs)
        HostIdle(1);
    if (done == 0) {  // stuck: give up on it
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        return false;
    }
    return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
