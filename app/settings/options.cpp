// Reads the command line into Parsed.
#include "app/settings/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/keeping/script.h"
#include "app/screen_table.h"
#include "app/settings/config.h"
#include "core/ticket.h"
#include "platform/panel.h"

#ifndef MURKO_VERSION
// A build that defines no MURKO_VERSION reports "murko 0.0" for --version.
#define MURKO_VERSION "0.0"
#endif

// Only this file writes the options; ParseOptions resets them to the defaults of LaunchOptions
// before the settings file and then the command line fill them in.
static LaunchOptions Parsed;            // the options as the command line is read
const LaunchOptions& Options = Parsed;  // ... and as the rest of the program sees them

// Printed to stdout on --help, and to stderr after the message of every usage error.
static const char Usage[] =
    "usage: murko [options]\n"
    "  --data DIR           folder that holds Graph/ and Sound/\n"
    "  --scale N            window scale 1..16 (default: auto, the largest that fits)\n"
    "  --fullscreen         start in fullscreen (Alt+Enter or F11 toggles)\n"
    "  --windowed           never fullscreen\n"
    "  --display MODE       emulated panel: rgb565, rgb565-512, rotated, flipped, gray2, gray4\n"
    "  --renderer NAME      how the window is drawn: auto (default: OpenGL where it runs on\n"
    "                       a graphics card, else software), software, opengl, opengles2\n"
    "  --audio DRIVER       libmikmod driver: sdl, pulseaudio, alsa, nosound, wav, ...\n"
    "  --mute, --no-mute    start with sound off, or on\n"
    "  --gamepad, --no-gamepad  let gamepads press the buttons, or not\n"
    "  --music-volume N     music volume 0..10 (default 10)\n"
    "  --bark yes|no        the dog barks, or not\n"
    "  --motion MODE        smooth (the default: pictures between frames at the display's\n"
    "                       rate) or classic (the game's frames only)\n"
    "  --key-up KEYS, --key-down KEYS, --key-left KEYS, --key-right KEYS, --key-a KEYS,\n"
    "  --key-pause KEYS     keyboard keys of a button or of the pause: up to four SDL key\n"
    "                       names, comma-separated ('Space,Left Ctrl')\n"
    "  --pad-up PAD, --pad-down PAD, --pad-left PAD, --pad-right PAD, --pad-a PAD,\n"
    "  --pad-pause PAD      gamepad button of a button or of the pause ('Pad South')\n"
    "  --ghost yes|no, --ghost-opacity N, --splits yes|no\n"
    "                       a race's ghost shown or not, the percent of it that shows\n"
    "                       (10..100, default 50), its splits told or not\n"
    "  --touch-side SIDE, --touch-size SIZE, --touch-buttons yes|no\n"
    "                       the browser's touch buttons: the d-pad left or right; small,\n"
    "                       medium or large; shown or not\n"
    "  --config FILE        settings file instead of the usual one (a headless run reads\n"
    "                       none without it); the command line wins over the file\n"
    "  --no-resume          start at the menu; a suspended run stays put away\n"
    "  --resume FILE        suspend file to resume from and put a run away in (headless runs\n"
    "                       use one only when named)\n"
    "  --seed N             random seed instead of the clock\n"
    "  --input FILE         play an input script\n"
    "  --record FILE        record seed and input of this run\n"
    "  --play FILE          replay a recording (a script or recording holds 32 MiB at most)\n"
    "  --headless           no window; a virtual clock runs frames back to back\n"
    "  --frames N           stop after N frames ('end': once the script's last event is seen)\n"
    "  --dump-state FILE    write the game state as JSON after the last frame\n"
    "  --screenshot FILE    write the last frame as PNG\n"
    "  --screenshot-between FILE  write the picture half-way to the next frame as PNG\n"
    "  --list-screens       print each screen's number, name and pages, and exit\n"
    "  --entered-names FILE write a line 'FRAME LEVEL SCORE NAME' for each name entered\n"
    "  --scores-server URL  take part in the world table at URL (http://HOST:PORT): play its\n"
    "                       seeds and send it each run whose name is entered (none by default)\n"
    "  --ticket T           play the seed of a world table ticket, and send the run with it\n"
    "  --daily              play the world table's run of the day, from level 1\n"
    "  --send FILE          send a recording made with --record to the server, and exit\n"
    "  --race FILE|ID|best  race a ghost: a recording, a run of the --scores-server, or your\n"
    "                       best run on this seed (kept when you chose the seed)\n"
    "  --screenshot-shown FILE  write the last frame as the player sees it (the ghost over it)\n"
    "  --as NAME            with --send: the run enters NAME (its name was another's)\n"
    "  --export-key FILE    copy the player's key, which signs the runs sent, to FILE; exit\n"
    "  --import-key FILE    sign the runs sent with the key of FILE from now on; exit\n"
    "  --help, --version\n"
    "Settings: murko.conf in the player's settings folder ($XDG_CONFIG_HOME/murko/, else\n"
    "  ~/.config/murko/; %APPDATA%\\Murko-Dog\\ on Windows): a line 'NAME = VALUE' for each\n"
    "  option from --scale to --touch-buttons but --windowed and --audio, and for\n"
    "  --scores-server ('scale = 3', 'mute = yes', 'key-a = Space, Left Ctrl'). The settings\n"
    "  screen writes what is changed on it into the file.\n"
    "While playing: P or Esc pauses, F1 (a pad's Back) opens the settings, F11 or Alt+Enter\n"
    "  fullscreen, F12 saves a screenshot.\n";

// 32L << 20 is 33554432 bytes, the "32 MiB" named under --play; a change to the limit stops the
// build until the text says the same.
static_assert(ScriptBytesMax == 32L << 20, "the usage names the size limit of a script");

// Base 10, the whole text must be the number: "12x" stops at 'x' and "" leaves end at text, both
// false. errno catches values beyond long long, and the bounds are inclusive. strtoll still takes
// leading blanks and a sign, so "+5" passes, while "-1" fails only on low. *out is untouched on
// failure.
static bool ParseNumber(const char* text, long long low, long long high, long long* out) {
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(text, &end, 10);
    if (errno || end == text || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

// Options without a value.
struct Flag {
    const char* name;  // as the command line gives it
    void (*set)();     // what it does to Options
};
// Each flag writes Parsed at once and in command-line order, so the last of --mute and --no-mute
// (or of --gamepad and --no-gamepad) wins. Both mute flags set muteSaid.
static const Flag Flags[] = {
    {"--headless", [] { Parsed.headless = true; }},
    {"--fullscreen", [] { Parsed.host.fullscreen = true; }},
    {"--windowed", [] { Parsed.host.windowed = true; }},
    {"--mute", [] { Parsed.mute = Parsed.muteSaid = true; }},
    {"--no-mute", [] { Parsed.mute = false, Parsed.muteSaid = true; }},
    {"--gamepad", [] { Parsed.host.gamepad = true; }},
    {"--no-gamepad", [] { Parsed.host.gamepad = false; }},
    {"--no-resume", [] { Parsed.noResume = true; }},
    {"--daily", [] { Parsed.daily = true; }},
};

// Exact, case-sensitive match against the table, so "--Mute" is no flag.
static const Flag* FindFlag(const char* option) {
    for (const Flag& flag : Flags)
        if (!strcmp(option, flag.name)) return &flag;
    return nullptr;
}

// --seed N: a number of 32 bits; the why of a bad one, else nullptr.
static const char* TakeSeed(const char* v) {
    long long n = 0;
    // The bounds span every uint32_t, so the cast below loses nothing; "4294967296" is refused. A
    // repeated --seed keeps the last.
    if (!ParseNumber(v, 0, 4294967295LL, &n)) return "bad seed";
    Parsed.haveSeed = true;
    Parsed.seed = uint32_t(n);
    return nullptr;
}

// --frames N or end.
static const char* TakeFrames(const char* v) {
    // n starts at FramesAtEnd, so the word "end" leaves -2 in place. Any other value must be a
    // count from 0 to 2147483647, which every long holds.
    long long n = FramesAtEnd;
    if (strcmp(v, "end") && !ParseNumber(v, 0, 2147483647LL, &n)) return "bad frame count";
    Parsed.frames = long(n);
    return nullptr;
}

// An option followed by a value: a file or a word kept as it is, or one read by its own parser.
struct ValueOption {
    const char* name;                   // "--input" ...
    // A pointer to member: the raw value is assigned to that string of Parsed.
    std::string LaunchOptions::*field;  // where the value goes as it is; nullptr: parse it
    const char* (*take)(const char*);   // its parser (the why of a bad value); nullptr: none
};

// Every option that takes a value, but the settings of the settings file (which go through it).
// --config is read before the rest.
static const ValueOption ValueOptions[] = {
    {"--seed", nullptr, TakeSeed},
    {"--frames", nullptr, TakeFrames},
    {"--config", nullptr, nullptr},
    {"--input", &LaunchOptions::inputFile, nullptr},
    {"--record", &LaunchOptions::recordFile, nullptr},
    {"--resume", &LaunchOptions::resumeFile, nullptr},
    {"--play", &LaunchOptions::playFile, nullptr},
    {"--dump-state", &LaunchOptions::dumpFile, nullptr},
    {"--screenshot", &LaunchOptions::screenshotFile, nullptr},
    {"--screenshot-between", &LaunchOptions::betweenFile, nullptr},
    {"--entered-names", &LaunchOptions::namesFile, nullptr},
    {"--ticket", &LaunchOptions::ticket, nullptr},
    {"--send", &LaunchOptions::sendFile, nullptr},
    {"--race", &LaunchOptions::raceFrom, nullptr},
    {"--screenshot-shown", &LaunchOptions::shownFile, nullptr},
    {"--as", &LaunchOptions::sendAs, nullptr},
    {"--export-key", &LaunchOptions::exportKey, nullptr},
    {"--import-key", &LaunchOptions::importKey, nullptr},
    {"--data", &LaunchOptions::dataDir, nullptr},
    {"--audio", &LaunchOptions::audioDriver, nullptr},
};

// Linear and exact, like FindFlag.
static const ValueOption* FindValueOption(const char* option) {
    for (const ValueOption& o : ValueOptions)
        if (!strcmp(option, o.name)) return &o;
    return nullptr;
}

// Options followed by a value: every setting of the settings file that is no flag, and the table's.
static bool ValueTaken(const char* option) {
    if (FindValueOption(option)) return true;
    // A table option needs no lookup of the settings. Otherwise the option must start with "--",
    // name a setting and be no flag: "--scale" takes a value, while "--mute" names a setting yet
    // is a flag and takes none.
    return !FindFlag(option) && !strncmp(option, "--", 2) && IsSettingName(option + 2);
}

static int Fail(const char* what, const char* arg) {
    // Called only on usage errors; its 2 is the exit code that options.h promises.
    fprintf(stderr, "murko: %s: %s\n%s", what, arg, Usage);
    return 2;
}

// A recording brings its own seed and input: --play goes with neither --seed nor --input.
static int CheckInputOptions() {
    // With FramesAtEnd there must be a script or a recording whose last event can be seen.
    if (Parsed.frames == FramesAtEnd && Parsed.playFile.empty() && Parsed.inputFile.empty())
        return Fail("--frames end needs", "--play or --input");
    // -1 means no objection, matching ParseOptions' "go on" value.
    if (Parsed.playFile.empty()) return -1;
    if (Parsed.haveSeed)
        return Fail("--seed cannot be combined with --play", Parsed.playFile.c_str());
    if (!Parsed.inputFile.empty())
        return Fail("--play cannot be combined with --input", Parsed.inputFile.c_str());
    return -1;
}

// A ticket brings its seed; the daily run and --send need a server.
static int CheckWorldTableOptions() {
    uint32_t seed = 0;
    const char* ticket = Parsed.ticket.c_str();
    // The ticket's seed is checked for clashes before it is taken, so a --seed given alongside it
    // is caught here.
    if (ticket[0] && (Parsed.haveSeed || Parsed.daily || !Parsed.playFile.empty()))
        return Fail("--ticket cannot be combined with --seed, --daily or --play", ticket);
    if (ticket[0] && !TicketSeed(ticket, &seed)) return Fail("bad ticket", ticket);
    // The ticket's seed is stored as if --seed had been given. For that reason --daily with
    // --ticket fails on haveSeed at the next check, whose message names --ticket.
    if (ticket[0]) Parsed.haveSeed = true, Parsed.seed = seed;
    if (Parsed.daily && (Parsed.haveSeed || !Parsed.playFile.empty()))
        return Fail("--daily cannot be combined with", "--seed, --ticket or --play");
    if (!Parsed.sendAs.empty() && Parsed.sendFile.empty()) return Fail("--as needs", "--send FILE");
    // scoresServer may come from the settings file as well as from --scores-server.
    bool needServer = Parsed.daily || !Parsed.sendFile.empty();
    if (needServer && Parsed.scoresServer.empty())
        return Fail(Parsed.daily ? "--daily needs" : "--send needs", "--scores-server URL");
    return -1;
}

// The settings file comes first, so that the command line wins: the one --config names, else the
// player's own, which a headless run (tests, replays) leaves alone.
static void ReadSettingsFile(int argc, char** argv) {
    const char* named = nullptr;
    bool headless = false;
    // This pre-scan skips the value of every value-taking option the way the main loop does. In
    // "--input --config x", "--config" is the input file's name, and in "--record --headless"
    // nothing is headless.
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--headless")) headless = true;
        // The last --config wins. A --config with nothing after it is passed over here, and the
        // main loop then reports it as a missing value.
        if (!strcmp(argv[i], "--config") && i + 1 < argc)
            named = argv[++i];
        else if (i + 1 < argc && ValueTaken(argv[i]))
            i++;
    }
    // An empty configFile means no file is read, and the settings screen has nowhere to save.
    Parsed.configFile = named ? named : headless ? "" : DefaultConfigPath();
    // Only a named file is required, so a missing default file stays silent. The count of skipped
    // lines is ignored, since a bad settings file never stops the start.
    if (!Parsed.configFile.empty()) LoadConfigFile(Parsed.configFile, named != nullptr, &Parsed);
}

int ParseOptions(int argc, char** argv) {
    Parsed = LaunchOptions{};
    ReadSettingsFile(argc, argv);
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        // nullptr when a is the last argument.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // --help, --list-screens and --version return as soon as they are reached. The settings
        // file has already been read by then, and errors in earlier options have already returned
        // 2.
        if (!strcmp(a, "--help")) {
            fputs(Usage, stdout);
            std::string settings = DefaultConfigPath();
            printf("This player's settings file: %s\n",
                   settings.empty() ? "none (no home folder)" : settings.c_str());
            return 0;
        }
        if (!strcmp(a, "--list-screens")) {
            ListScreens(stdout);
            return 0;
        }
        if (!strcmp(a, "--version")) {
            printf("murko %s\n", MURKO_VERSION);
            return 0;
        }
        if (const Flag* flag = FindFlag(a)) {
            flag->set();
            continue;
        }
        // Any last argument starting with "--" that is no flag is reported as a missing value,
        // even an unknown one. Arguments without "--" fall through to "unknown option".
        if (!v && !strncmp(a, "--", 2)) return Fail("missing value for", a);
        if (const ValueOption* o = FindValueOption(a)) {
            // The parser runs before the field is set, so a bad value changes nothing. --config
            // has neither parser nor field: its value was used by ReadSettingsFile and is only
            // skipped here.
            const char* why = o->take ? o->take(v) : nullptr;
            if (why) return Fail(why, v);
            if (o->field) Parsed.*(o->field) = v;
            i++;
        } else if (ValueTaken(a) && IsSettingName(a + 2)) {
            const char* why = nullptr;
            if (!ApplySetting(a + 2, v, &Parsed, &why))
                return Fail((std::string(a) + ": " + why).c_str(), v);
            i++;
        } else {
            return Fail("unknown option", a);
        }
    }
    // The input checks come first, and the world table is checked only when they pass. Both run
    // after the whole command line is read, because a ticket's seed must be weighed against every
    // --seed, --daily and --play.
    int code = CheckInputOptions();
    return code >= 0 ? code : CheckWorldTableOptions();
}
