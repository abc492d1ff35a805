// What a player, a test or a replay asks of one run: the command line and the settings file.
#pragma once

#include <cstdint>
#include <string>

#include "core/sound.h"
#include "platform/host.h"

// How the window moves the picture between two game frames: in-between pictures, or only the
// game's frames.
enum MotionMode : int8_t { MotionSmooth, MotionClassic };
constexpr int GhostOpacityLeast = 10;  // percent of a race's ghost that shows at the least
constexpr long FramesAtEnd = -2;       // --frames end: once the script's last event has been seen

struct LaunchOptions {
    bool headless = false;       // --headless: no window, virtual clock
    bool haveSeed = false;       // --seed given
    uint32_t seed = 0;           // --seed N: random seed instead of the tick count
    std::string inputFile;       // --input FILE: input script to play
    std::string recordFile;      // --record FILE: write seed and input of this run
    std::string playFile;        // --play FILE: replay a recording
    long frames = -1;            // --frames N: stop after N frames (-1: never, FramesAtEnd: end)
    std::string dumpFile;        // --dump-state FILE: JSON of the state after the last frame
    std::string screenshotFile;  // --screenshot FILE: PNG of the last frame
    std::string namesFile;       // --entered-names FILE: a line for each name entered
    std::string dataDir;         // --data DIR: folder holding Graph/ and Sound/
    std::string audioDriver;     // --audio DRIVER: libmikmod driver alias
    bool mute = false;           // --mute: start with sound off
    bool muteSaid = false;       // --mute or --no-mute given: a run taken up follows it too
    std::string resumeFile;      // --resume FILE: the suspend file (a headless run has none else)
    bool noResume = false;       // --no-resume: start at the menu, the suspend file untouched
    std::string betweenFile;     // --screenshot-between FILE: PNG of the picture half-way on
    std::string scoresServer;    // --scores-server URL: the world table's server, "" for none
    std::string ticket;          // --ticket T: a world table ticket, whose seed is played
    bool daily = false;          // --daily: the day's run, from the server
    std::string sendFile;        // --send FILE: a recording sent to the server, nothing played
    std::string raceFrom;        // --race FILE, ID or best: the ghost's recording, run or own best
    std::string shownFile;       // --screenshot-shown FILE: PNG of the last frame as shown
    bool ghostShown = true;      // ghost: the ghost of a race is drawn
    int ghostOpacity = 50;       // ghost-opacity: how much of the ghost shows, 10 .. 100 %
    bool splitsShown = true;     // splits: a race's splits are told
    std::string sendAs;          // --as NAME: --send's run enters this name instead of its own
    std::string exportKey;       // --export-key FILE: the player's key copied there, nothing played
    std::string importKey;       // --import-key FILE: that key becomes the player's, nothing played
    HostConfig host = {DisplayRgb565, 0, false,
                       false};         // --display, --scale, --fullscreen, --windowed
    int musicVolume = MusicLevels;     // music-volume: 0 .. 10
    bool bark = true;                  // bark: the dog barks
    MotionMode motion = MotionSmooth;  // motion: smooth or classic
    std::string configFile;  // the settings file read, which the settings screen saves; "" none
};

extern const LaunchOptions& Options;  // this run's options as parsed: nothing changes them after
