// Keyboard key names, as SDL spells them, and their scancodes (the USB usage numbers SDL uses);
// gamepad buttons by name.
#include <strings.h>

#include <cstdio>

#include "platform/host.h"

// Keys with a name of their own. F11 and F12 are left out: they switch fullscreen and save
// screenshots.
struct NamedKey {
    const char* name;
    int16_t code;
};
static const NamedKey NamedKeys[] = {
    {"Return", 40},
    {"Escape", 41},
    {"Backspace", 42},
    {"Tab", 43},
    {"Space", 44},
    {"-", 45},
    {"=", 46},
    {"[", 47},
    {"]", 48},
    {"\\", 49},
    {";", 51},
    {"'", 52},
    {"`", 53},
    {",", 54},
    {".", 55},
    {"/", 56},
    {"CapsLock", 57},
    {"Insert", 73},
    {"Home", 74},
    {"PageUp", 75},
    {"Delete", 76},
    {"End", 77},
    {"PageDown", 78},
    {"Right", 79},
    {"Left", 80},
    {"Down", 81},
    {"Up", 82},
    {"Keypad /", 84},
    {"Keypad *", 85},
    {"Keypad -", 86},
    {"Keypad +", 87},
    {"Keypad Enter", 88},
    {"Keypad .", 99},
    {"Left Ctrl", 224},
    {"Left Shift", 225},
    {"Left Alt", 226},
    {"Left GUI", 227},
    {"Right Ctrl", 228},
    {"Right Shift", 229},
    {"Right Alt", 230},
    {"Right GUI", 231},
};

// Keys named by a pattern: a letter, a digit, F1..F10, a keypad digit.
static int16_t PatternKey(const char* name) {
    char c = 0, rest = 0;
    int n = 0;
    if (sscanf(name, "%c%c", &c, &rest) == 1 && c >= 'a' && c <= 'z') return int16_t(4 + c - 'a');
    if (sscanf(name, "%c%c", &c, &rest) == 1 && c >= 'A' && c <= 'Z') return int16_t(4 + c - 'A');
    if (sscanf(name, "%c%c", &c, &rest) == 1 && c >= '1' && c <= '9') return int16_t(30 + c - '1');
    if (sscanf(name, "%c%c", &c, &rest) == 1 && c == '0') return 39;
    if (sscanf(name, "%*1[Ff]%2d%c", &n, &rest) == 1 && n >= 1 && n <= 10 && name[1] != '0')
        return int16_t(57 + n);
    if (sscanf(name, "%*1[Kk]eypad %c%c", &c, &rest) == 1 && c >= '1' && c <= '9')
        return int16_t(89 + c - '1');
    if (sscanf(name, "%*1[Kk]eypad %c%c", &c, &rest) == 1 && c == '0') return 98;
    return 0;
}

int16_t HostKeyByName(const char* name) {
    for (const NamedKey& k : NamedKeys)
        if (!strcasecmp(k.name, name)) return k.code;
    return PatternKey(name);
}

constexpr int PatternCodes = 100;  // codes below this may be named by a pattern

// The names of the keys named by a pattern, written once: "A", "7", "F3", "Keypad 4".
static const char* PatternName(int16_t key) {
    static char names[PatternCodes][12];
    char* name = names[key];
    if (key >= 4 && key <= 29) snprintf(name, sizeof names[0], "%c", 'A' + key - 4);
    if (key >= 30 && key <= 39) snprintf(name, sizeof names[0], "%d", (key - 29) % 10);
    if (key >= 58 && key <= 67) snprintf(name, sizeof names[0], "F%d", key - 57);
    if (key >= 89 && key <= 98) snprintf(name, sizeof names[0], "Keypad %d", (key - 88) % 10);
    return name[0] ? name : nullptr;
}

const char* HostKeyName(int16_t key) {
    for (const NamedKey& k : NamedKeys)
        if (k.code == key) return k.name;
    return key > 0 && key < PatternCodes ? PatternName(key) : nullptr;
}

// The standard pad buttons a player may bind, by name: Back and Guide belong to the settings and
// the system, and the triggers are no buttons to SDL.
struct NamedPad {
    const char* name;
    int pad;  // as the standard layout numbers it
};
static const NamedPad NamedPads[] = {
    {"Pad South", 0}, {"Pad East", 1},  {"Pad West", 2},   {"Pad North", 3}, {"Pad LB", 4},
    {"Pad RB", 5},    {"Pad Start", 9}, {"Pad LS", 10},    {"Pad RS", 11},   {"Pad Up", 12},
    {"Pad Down", 13}, {"Pad Left", 14}, {"Pad Right", 15},
};

int HostPadByName(const char* name) {
    for (const NamedPad& p : NamedPads)
        if (!strcasecmp(p.name, name)) return p.pad;
    return -1;
}

const char* HostPadName(int pad) {
    for (const NamedPad& p : NamedPads)
        if (p.pad == pad) return p.name;
    return nullptr;
}
