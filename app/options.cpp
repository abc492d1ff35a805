// Reads the command line into Options.
#include "app/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/config.h"
#include "app/screen_table.h"
#include "app/script.h"
#include "app/ticket.h"
#include "platform/panel.h"

#ifndef MURKO_VERSION
// The build may define the version itself; --version prints this one otherwise.
#define MURKO_VERSION "0.0"
#endif

// Reset to defaults by each ParseOptions call, then filled first from the settings file and then
// from the command line, so a later source overwrites an earlier one.
LaunchOptions Options;

// Printed by --help with fputs and after every error by Fail through "%s", so its percent signs
// (as in %APPDATA%) are never read as format directives.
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
    "  --help, --version\n"
    "Settings: murko.conf in the player's settings folder ($XDG_CONFIG_HOME/murko/, else\n"
    "  ~/.config/murko/; %APPDATA%\\Murko-Dog\\ on Windows): a line 'NAME = VALUE' for each\n"
    "  option from --scale to --touch-buttons but --windowed and --audio, and for\n"
    "  --scores-server ('scale = 3', 'mute = yes', 'key-a = Space, Left Ctrl'). The settings\n"
    "  screen writes what is changed on it into the file.\n"
    "While playing: P or Esc pauses, F1 (a pad's Back) opens the settings, F11 or Alt+Enter\n"
    "  fullscreen, F12 saves a screenshot.\n";

bool SmoothMotion() { return Options.motion == MotionSmooth; }

// Keeps the "32 MiB" in Usage true: 32L << 20 is 33,554,432 bytes.
static_assert(ScriptBytesMax == 32L << 20, "the usage names the size limit of a script");

// Decimal only. The whole text must be used and the value must lie in [low, high], ends included:
// "12x" fails on the 'x', "" fails because end stays at text, and "-1" fails a low of 0.
static bool ParseNumber(const char* text, long long low, long long high, long long* out) {
    char* end = nullptr;
    // strtoll sets errno only on overflow, so it is cleared first; otherwise an earlier error
    // would fail a good number.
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
// Each flag only assigns, so on the command line the last one wins: "--mute --no-mute" ends with
// sound on. Both mute flags set muteSaid.
static const Flag Flags[] = {
    {"--headless", [] { Options.headless = true; }},
    {"--fullscreen", [] { Options.host.fullscreen = true; }},
    {"--windowed", [] { Options.host.windowed = true; }},
    {"--mute", [] { Options.mute = Options.muteSaid = true; }},
    {"--no-mute", [] { Options.mute = false, Options.muteSaid = true; }},
    {"--gamepad", [] { Options.host.gamepad = true; }},
    {"--no-gamepad", [] { Options.host.gamepad = false; }},
    {"--no-resume", [] { Options.noResume = true; }},
    {"--daily", [] { Options.daily = true; }},
};

// An exact, case-sensitive match; nullptr for every option that is not in Flags, including unknown
// ones.
static const Flag* FindFlag(const char* option) {
    for (const Flag& flag : Flags)
        if (!strcmp(option, flag.name)) return &flag;
    return nullptr;
}

// Options followed by a value: every setting of the settings file that is no flag, and these.
static bool ValueTaken(const char* option) {
    // The value-taking options that are not settings. ReadSettingsFile skips their values by this
    // list, so an option added to ParseOptions with a value must be added here too, or its value
    // would be scanned as an option.
    static const char* const Taking[] = {
        "--data",   "--audio",         "--seed",   "--input",      "--record",
        "--resume", "--play",          "--frames", "--dump-state", "--screenshot",
        "--config", "--entered-names", "--ticket", "--send",       "--screenshot-between"};
    if (!strcmp(option, "--race") || !strcmp(option, "--screenshot-shown")) return true;
    for (const char* name : Taking)
        if (!strcmp(option, name)) return true;
    // Any other "--NAME" takes a value when NAME is a setting. A flag is excluded first: "mute" is
    // a settings-file name, but --mute stands alone on the command line.
    return !FindFlag(option) && !strncmp(option, "--", 2) && IsSettingName(option + 2);
}

// Returns 2, the error code of ParseOptions; 0 means stop with success and -1 means go on.
static int Fail(const char* what, const char* arg) {
    fprintf(stderr, "murko: %s: %s\n%s", what, arg, Usage);
    return 2;
}

// A recording brings its own seed and input: --play goes with neither --seed nor --input.
static int CheckInputOptions() {
    // "end" is the last event of a script, so without --play or --input there is nothing to end
    // on.
    if (Options.frames == FramesAtEnd && Options.playFile.empty() && Options.inputFile.empty())
        return Fail("--frames end needs", "--play or --input");
    // Without --play, neither --seed nor --input can clash, so the checks stop here.
    if (Options.playFile.empty()) return -1;
    if (Options.haveSeed)
        return Fail("--seed cannot be combined with --play", Options.playFile.c_str());
    if (!Options.inputFile.empty())
        return Fail("--play cannot be combined with --input", Options.inputFile.c_str());
    return -1;
}

// A ticket brings its seed; the daily run and --send need a server.
static int CheckWorldTableOptions() {
    uint32_t seed = 0;
    const char* ticket = Options.ticket.c_str();
    // This runs before the ticket sets haveSeed below, so a ticket is never refused for clashing
    // with its own seed.
    if (ticket[0] && (Options.haveSeed || Options.daily || !Options.playFile.empty()))
        return Fail("--ticket cannot be combined with --seed, --daily or --play", ticket);
    if (ticket[0] && !TicketSeed(ticket, &seed)) return Fail("bad ticket", ticket);
    // From here on the ticket counts as a given seed, so the --daily check that follows refuses
    // --daily together with --ticket.
    if (ticket[0]) Options.haveSeed = true, Options.seed = seed;
    if (Options.daily && (Options.haveSeed || !Options.playFile.empty()))
        return Fail("--daily cannot be combined with", "--seed, --ticket or --play");
    // Only --daily and --send need the server; a --ticket alone does not.
    bool needServer = Options.daily || !Options.sendFile.empty();
    if (needServer && Options.scoresServer.empty())
        return Fail(Options.daily ? "--daily needs" : "--send needs", "--scores-server URL");
    return -1;
}

// The settings file comes first, so that the command line wins: the one --config names, else the
// player's own, which a headless run (tests, replays) leaves alone.
static void ReadSettingsFile(int argc, char** argv) {
    const char* named = nullptr;
    bool headless = false;
    // A first pass that only looks for --headless and --config. It skips each option's value, so
    // "--data --config" reads "--config" as a folder name, as the main pass will. A later --config
    // replaces an earlier one.
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--headless")) headless = true;
        if (!strcmp(argv[i], "--config") && i + 1 < argc)
            named = argv[++i];
        else if (i + 1 < argc && ValueTaken(argv[i]))
            i++;
    }
    // A named file is always read. A headless run without --config reads none. Otherwise the
    // player's default path is used, and an empty path (no home folder) reads nothing.
    Options.configFile = named ? named : headless ? "" : DefaultConfigPath();
    if (!Options.configFile.empty()) LoadConfigFile(Options.configFile, named != nullptr, &Options);
}

int ParseOptions(int argc, char** argv) {
    // The parse starts from defaults each time it is called.
    Options = LaunchOptions{};
    ReadSettingsFile(argc, argv);
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        // The next argument, or nullptr at the end of the line. Every branch that takes it also
        // advances i past it.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto value = [&](std::string* out) {
            if (!v) return false;
            *out = v;
            i++;
            return true;
        };
        long long n = 0;
        // --help, --list-screens and --version stop at once with 0. Options before them have been
        // applied, and later ones are never checked.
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
        // Applies to every "--" word that is not a flag, known or not: a trailing "--bogus" is
        // reported as a missing value rather than as an unknown option.
        if (!v && !strncmp(a, "--", 2)) return Fail("missing value for", a);
        if (!strcmp(a, "--seed")) {
            // 4294967295 is the largest uint32_t, so every 32-bit seed is accepted.
            if (!ParseNumber(v, 0, 4294967295LL, &n)) return Fail("bad seed", v);
            Options.haveSeed = true;
            Options.seed = uint32_t(n);
            i++;
        } else if (!strcmp(a, "--frames")) {
            // "end" stores FramesAtEnd, which CheckInputOptions requires to come with a script;
            // numbers are 0 to 2147483647.
            if (!strcmp(v, "end"))
                n = FramesAtEnd;
            else if (!ParseNumber(v, 0, 2147483647LL, &n))
                return Fail("bad frame count", v);
            Options.frames = n;
            i++;
        } else if (ValueTaken(a) && IsSettingName(a + 2)) {
            const char* why = nullptr;
            if (!ApplySetting(a + 2, v, &Options, &why))
                return Fail((std::string(a) + ": " + why).c_str(), v);
            i++;
        } else if (!strcmp(a, "--config")) {
            // Already read in ReadSettingsFile; here only its value is skipped. The check above
            // ensures a value exists.
            i++;  // read before the rest
        } else if (!strcmp(a, "--input"))
            value(&Options.inputFile);
        else if (!strcmp(a, "--record"))
            value(&Options.recordFile);
        else if (!strcmp(a, "--resume"))
            value(&Options.resumeFile);
        else if (!strcmp(a, "--play"))
            value(&Options.playFile);
        else if (!strcmp(a, "--dump-state"))
            value(&Options.dumpFile);
        else if (!strcmp(a, "--screenshot"))
            value(&Options.screenshotFile);
        else if (!strcmp(a, "--screenshot-between"))
            value(&Options.betweenFile);
        else if (!strcmp(a, "--entered-names"))
            value(&Options.namesFile);
        else if (!strcmp(a, "--ticket"))
            value(&Options.ticket);
        else if (!strcmp(a, "--send"))
            value(&Options.sendFile);
        else if (!strcmp(a, "--race"))
            value(&Options.raceFrom);
        else if (!strcmp(a, "--screenshot-shown"))
            value(&Options.shownFile);
        else if (!strcmp(a, "--data"))
            value(&Options.dataDir);
        else if (!strcmp(a, "--audio"))
            value(&Options.audioDriver);
        else
            return Fail("unknown option", a);
    }
    // The input checks run first and their error is the one reported. Only when both checks return
    // -1 does parsing succeed.
    int code = CheckInputOptions();
    return code >= 0 ? code : CheckWorldTableOptions();
}
