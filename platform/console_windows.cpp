// The standard streams of murko.exe, a GUI program: no console window opens for a player, yet
// started from a console (cmd, PowerShell) --help and the messages reach it. Streams that were
// redirected (to a file, a pipe) stay as they are.
#include <windows.h>

#include <cstdio>

// True when the stream has somewhere to go already.
static bool HasHandle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Takes the console the program was started from for the streams that have nowhere to go; false
// when there is none (started from Explorer) or nothing needs it.
static bool UseStartingConsole() {
    bool out = HasHandle(STD_OUTPUT_HANDLE), err = HasHandle(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    if (!out) (void)!freopen("CONOUT$", "w", stdout);
    if (!err) (void)!freopen("CONOUT$", "w", stderr);
    return true;
}

// Set before main runs; the Windows program's link asks for it by name, so that this file is part
// of every murko.exe.
extern "C" const bool MurkoConsoleStreams = UseStartingConsole();
