// Start-up timing on Windows: with MURKO_TIME_FIRST_FRAME set, the first frame shown prints how
// long it took.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/first_frame.h"

constexpr double UnixEpochIn100Ns = 116444736000000000.0;  // 1970-01-01 on Windows' clock

static bool FirstFrameNoted = false;  // the first frame has been shown (and timed)

// Windows' clock (100 ns steps since 1601) as seconds since 1970.
static double UnixSeconds(FILETIME time) {
    ULARGE_INTEGER steps;
    steps.LowPart = time.dwLowDateTime;
    steps.HighPart = time.dwHighDateTime;
    return (double(steps.QuadPart) - UnixEpochIn100Ns) * 1e-7;
}

// Milliseconds since the start: since the launch instant the variable holds, when it holds one
// (nanoseconds since 1970, as `date +%s%N` prints just before the start), else since Windows
// made the process.
static double MsSinceStart(const char* launch) {
    FILETIME now, created, exited, kernel, user;
    GetSystemTimePreciseAsFileTime(&now);
    char* end = nullptr;
    double launchNs = strtod(launch, &end);
    if (end != launch && *end == 0 && launchNs > 1e18)
        return (UnixSeconds(now) - launchNs * 1e-9) * 1e3;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    return (UnixSeconds(now) - UnixSeconds(created)) * 1e3;
}

void NoteFrameShown() {
    if (FirstFrameNoted) return;
    FirstFrameNoted = true;
    const char* launch = getenv("MURKO_TIME_FIRST_FRAME");
    if (launch) fprintf(stderr, "murko: first frame shown after %.1f ms\n", MsSinceStart(launch));
}
