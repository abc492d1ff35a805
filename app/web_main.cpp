// murko in the browser: the page's animation frames step the game; a headless run loops at once.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/keeping/suspend.h"
#include "app/main_loop.h"
#include "app/pause.h"
#include "app/screen_table.h"
#include "app/settings/config.h"
#include "app/settings/options.h"
#include "app/shell.h"
#include "app/state_dump.h"
#include "app/table/player_key.h"
#include "app/table/unsent_runs.h"
#include "app/table/world_table.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/screen.h"
#include "core/typed_keys.h"
#include "platform/bindings.h"
#include "platform/host.h"
#include "platform/web_host.h"
#include "screens/score_file.h"

constexpr int SpeedMax = 8;  // the fastest a watched run goes

static bool Running = false;    // the page's loop steps the game
static int Speed = 1;           // game frames a frame's time runs (watching: 2, 4 or 8)
static uint32_t FramesRun = 0;  // game frames the page's loop has run

// One animation frame of the page: the frames the game's clock owes and the picture between
// frames. Once the run is over the page is told its exit code.
static void Step() {
    const uint32_t before = G.FrameCount;
    const bool goesOn = GameAnimationFrame(emscripten_get_now(), Speed);
    FramesRun += G.FrameCount - before;
    if (goesOn) return;
    emscripten_cancel_main_loop();
    Running = false;
    int code = GameStop();
    EM_ASM(
        {
            if (Module.murkoStopped) Module.murkoStopped($0);
        },
        code);
}

// A JSON string: text in quotes, with quotes and backslashes escaped.
static std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One "name":value more in a JSON object being written (its closing brace still to come).
static void Field(std::string* object, const char* name, const std::string& value) {
    *object += (object->size() > 1 ? ",\"" : "\"") + std::string(name) + "\":" + value;
}

static void Field(std::string* object, const char* name, int value) {
    Field(object, name, std::to_string(value));
}

// What the page must know of the game, as JSON: the picture's size, the keys that type, the folder
// the scores live in, the files kept there (the scores first, the run second, then the settings
// and the runs the world table has not answered) and the score file's size, the
// buttons, how many key sources the bindings may take and how many button sources the game merges.
// What is bound to the buttons comes with each start, and with each change
// (platform/web_host.cpp).
static std::string FactsJson() {
    std::string typed = "{", buttons = "{", facts = "{";
    Field(&typed, "backspace", TypedBackspace);
    Field(&typed, "enter", TypedEnter);
    Field(&typed, "first", TypedFirst);
    Field(&typed, "last", TypedLast);
    Field(&buttons, "up", ButtonUp);
    Field(&buttons, "down", ButtonDown);
    Field(&buttons, "left", ButtonLeft);
    Field(&buttons, "right", ButtonRight);
    Field(&buttons, "a", ButtonA);
    Field(&facts, "width", ScreenWidth);
    Field(&facts, "height", ScreenHeight);
    Field(&facts, "typed", typed + "}");
    Field(&facts, "folder", Quoted(UserDataFolder()));
    std::string kept = "[" + Quoted(ScoreFileName) + "," + Quoted(SuspendFileName) + "," +
                       Quoted(SettingsFileName);
    for (int slot = 0; slot < UnsentRunSlots; slot++) kept += "," + Quoted(UnsentRunName(slot));
    Field(&facts, "kept", kept + "]");
    Field(&facts, "scoreBytes", int(HighScoreFileBytes));
    Field(&facts, "buttons", buttons + "}");
    Field(&facts, "padButtons", GamepadButtons);
    Field(&facts, "fullscreenKey", WebFullscreenKey);
    Field(&facts, "keySources", HostBoundButtons * HostKeysPerButton);
    Field(&facts, "sources", MergeSources);
    return facts + "}";
}

// The facts above, for the page before it starts the game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebFacts() {
    static const std::string facts = FactsJson();
    return facts.c_str();
}

// The game frames run so far by the page's loop, for the page's murkoFrames.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t WebFrames() { return FramesRun; }

// The page's keys type letters, not commands, while the player's name is being entered.
extern "C" EMSCRIPTEN_KEEPALIVE int WebTakesText() { return ScreenTakesText(); }

// The running game's state dump, for the page's murkoState (the same file --dump-state writes).
extern "C" EMSCRIPTEN_KEEPALIVE int WebDumpState(const char* path) { return WriteStateDump(path); }

// The tab was hidden: the game pauses now, between two frames, as a window losing the focus
// pauses it at the end of one; a hidden tab gets no animation frame that could.
extern "C" EMSCRIPTEN_KEEPALIVE void WebLookedAway() {
    if (!Running) return;
    WebQueueLookedAway();
    PumpMessages(0);
}

// A watched run goes at 1, 2, 4 or 8 times the game's speed.
extern "C" EMSCRIPTEN_KEEPALIVE void WebSetSpeed(int speed) {
    Speed = speed < 1 ? 1 : speed > SpeedMax ? SpeedMax : speed;
}

// Whether the game is paused (a watched run's pause button shows it).
extern "C" EMSCRIPTEN_KEEPALIVE int WebPaused() { return GamePaused(); }

// The page's "Daily run": the day's run starts at the main menu once its seed has come.
extern "C" EMSCRIPTEN_KEEPALIVE void WebDailyRun() { AskDailyRun(); }

// The page may be dropped (hidden, or unloaded): a run in progress goes to its suspend file.
extern "C" EMSCRIPTEN_KEEPALIVE void WebSuspend() {
    if (Running) GameSuspend();
}

constexpr int KeySeedBytes = 32;  // a key's seed, as KeySeed writes it and TakeKeySeed takes it

// The player's key's seed in lowercase hex ("" without a key), for the page's murkoKeySeed: what
// a transfer code carries, read as it reads it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebPlayerKeySeed() {
    static char hex[2 * KeySeedBytes + 1];
    unsigned char seed[KeySeedBytes];
    hex[0] = '\0';
    if (!KeySeed(seed)) return hex;
    for (int i = 0; i < KeySeedBytes; i++) snprintf(hex + 2 * i, 3, "%02x", seed[i]);
    return hex;
}

// The key of a seed in hex takes the player's own one's place, as a transfer code's does, for the
// page's murkoTakeKeySeed: "" when it does, else why not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebTakePlayerKeySeed(const char* hex) {
    static std::string why;
    const size_t digits = 2 * KeySeedBytes;
    const bool whole = strlen(hex) == digits && strspn(hex, "0123456789abcdefABCDEF") == digits;
    why = whole ? "" : "a key's seed is 64 hexadecimal digits";
    unsigned char seed[KeySeedBytes] = {};
    for (int i = 0; whole && i < KeySeedBytes; i++) {
        unsigned int byte = 0;
        sscanf(hex + 2 * i, "%2x", &byte);
        seed[i] = static_cast<unsigned char>(byte);
    }
    if (whole && TakeKeySeed(seed, &why)) why.clear();
    return why.c_str();
}

// Another tab may have rewritten the score file in IndexedDB (theirs) since this one last read or
// wrote it there (base): the page stores theirs with this game's own new entries (ours) merged in.
// The merged file, in a buffer of the facts' scoreBytes that holds until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* WebMergeScores(const uint8_t* ours, int oursSize,
                                                              const uint8_t* base, int baseSize,
                                                              const uint8_t* theirs,
                                                              int theirsSize) {
    static uint8_t merged[HighScoreFileBytes];
    MergeHighScoreFiles(ours, size_t(oursSize), base, size_t(baseSize), theirs, size_t(theirsSize),
                        merged);
    return merged;
}

int main(int argc, char** argv) {
    int code = GameStart(argc, argv, WebBackend());
    if (code >= 0) return code;
    if (Options.headless) {
        while (GameStep()) GameRest();
        return GameStop();
    }
    Running = true;
    emscripten_set_main_loop(Step, 0, 1);  // never returns: the browser owns the loop
    return 0;
}
