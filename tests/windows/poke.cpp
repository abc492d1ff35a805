// murko-poke: what the Windows edition's test does to a game from outside, as Windows programs
// and players do it (scripts/windows.sh builds it with mingw-w64 and runs it under Wine).
//
//   murko-poke wait TITLE         waits for a window titled TITLE
//   murko-poke click TITLE X Y    clicks at (X, Y) of that window's inside
//   murko-poke f12 TITLE          presses and lets go of F12 in that window
//   murko-poke close TITLE        closes that window, as its close button does
//   murko-poke hold FILE MS       holds FILE open, shared with no one, for MS milliseconds
//                                 (FILE.held appears once it is held)
// Each waits up to ten seconds for the window or the file; 0 once done, 1 if it could not.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

constexpr int WaitTries = 100;      // looks for a window or a file
constexpr DWORD WaitPauseMs = 100;  // between two looks

static std::wstring Wide(const char* text) {
    wchar_t wide[1024];
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 1024);
    return n > 0 ? wide : L"";
}

static HWND FindTitled(const char* title) {
    for (int i = 0; i < WaitTries; i++) {
        if (HWND window = FindWindowW(nullptr, Wide(title).c_str())) return window;
        Sleep(WaitPauseMs);
    }
    fprintf(stderr, "murko-poke: no window titled %s\n", title);
    return nullptr;
}

// A press and a release of the left button at a point of the window's inside.
static bool Click(HWND window, int x, int y) {
    LPARAM at = MAKELPARAM(x, y);
    return PostMessageW(window, WM_MOUSEMOVE, 0, at) &&
           PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at) && (Sleep(100), true) &&
           PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// F12 down and up, as the keyboard sends it: its scan code in bits 16 to 23 of the message.
static bool PressF12(HWND window) {
    constexpr LPARAM scan = 0x58 << 16, up = LPARAM(3u << 30);
    return PostMessageW(window, WM_KEYDOWN, VK_F12, scan | 1) && (Sleep(100), true) &&
           PostMessageW(window, WM_KEYUP, VK_F12, scan | up | 1);
}

static bool Hold(const char* path, DWORD ms) {
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int i = 0; i < WaitTries && file == INVALID_HANDLE_VALUE; i++) {
        file = CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) Sleep(WaitPauseMs);
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string held = std::string(path) + ".held";
    FILE* mark = fopen(held.c_str(), "wb");
    if (mark) fclose(mark);
    Sleep(ms);
    CloseHandle(file);
    return true;
}

int main(int argc, char** argv) {
    std::string what = argc > 2 ? argv[1] : "";
    HWND window = nullptr;
    if (what == "click" && argc == 5 && (window = FindTitled(argv[2])))
        return Click(window, atoi(argv[3]), atoi(argv[4])) ? 0 : 1;
    if (what == "wait" && argc == 3) return FindTitled(argv[2]) ? 0 : 1;
    if (what == "f12" && argc == 3 && (window = FindTitled(argv[2])))
        return PressF12(window) ? 0 : 1;
    if (what == "close" && argc == 3 && (window = FindTitled(argv[2])))
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (what == "hold" && argc == 4) return Hold(argv[2], DWORD(atol(argv[3]))) ? 0 : 1;
    fprintf(stderr,
            "usage: murko-poke wait TITLE | click TITLE X Y | f12 TITLE | close TITLE | hold FILE "
            "MS\n");
    return 1;
}
