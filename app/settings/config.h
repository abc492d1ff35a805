// The player's settings file, murko.conf: one "name = value" a line, '#' comments. Every setting
// is also an option of the command line (--NAME VALUE), which is read after the file and so wins.
// The settings screen writes back what the player changes on it.
//
//     scale = 3                 window scale 1..16, or auto
//     fullscreen = yes          yes or no (also true/false, on/off, 1/0)
//     display = gray4           emulated panel, as --display
//     mute = no                 start with sound off
//     music-volume = 7          0..10
//     bark = yes                the dog barks
//     motion = classic          smooth or classic
//     gamepad = yes             gamepads press the buttons
//     key-a = Space, Left Ctrl  up to four keys of a button (key-up, key-down, key-left, key-right,
//                               key-a) or of the pause (key-pause)
//     pad-a = Pad East          the pad button of each (pad-up ... pad-a, pad-pause)
//     touch-side = right        the browser's touch d-pad on the left or the right
//     touch-size = large        small, medium or large touch buttons
//     touch-buttons = no        the touch buttons shown or not
#pragma once

#include <cstdio>
#include <string>

struct LaunchOptions;

constexpr char SettingsFileName[] = "murko.conf";  // the settings file's name in its folder

// The settings file in the player's settings folder (UserConfigFolder); "" without one. The browser
// keeps it beside the scores, in the folder its storage keeps.
std::string DefaultConfigPath();

// Applies one setting; false with *why set when the name is unknown or the value bad.
bool ApplySetting(const char* name, const char* value, LaunchOptions* options, const char** why);
bool IsSettingName(const char* name);  // a setting of the file by that name
std::string SettingValue(const char* name, const LaunchOptions& options);  // as the file holds it

// text (a settings file's) with the named settings set to their values in options: every line
// that sets one gets the new value, its layout and comment kept; those missing are appended; every
// other byte stays.
std::string RewriteSettings(const std::string& text, const char* const* names, int count,
                            const LaunchOptions& options);

// The named settings saved into the file at path as RewriteSettings writes them, with the safe
// save of core/files.h. A file that cannot be read whole (no regular file, another user's link,
// too long) is left alone. False after telling why on stderr.
bool SaveSettingsFile(const std::string& path, const char* const* names, int count,
                      const LaunchOptions& options);

// Reads settings from f into options. A bad or unknown line is told on stderr as "murko: NAME:LINE:
// what is wrong" and skipped. Returns the number of lines skipped.
int ReadConfig(FILE* f, const char* name, LaunchOptions* options);

// Reads the file at path; a missing file is told only when required (a --config FILE). Never fails
// the start: returns the number of lines skipped, or -1 when the file could not be read.
int LoadConfigFile(const std::string& path, bool required, LaunchOptions* options);
