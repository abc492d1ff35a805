// The shell every host drives: start-up, one pass of the frame loop at a time, shut-down.
#include "app/shell.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/data.h"
#include "app/frame_timer.h"
#include "app/input_events.h"
#include "app/keeping/recording.h"
#include "app/keeping/run_keeper.h"
#include "app/keeping/script.h"
#include "app/keeping/session.h"
#include "app/keeping/suspend.h"
#include "app/main_loop.h"
#include "app/pause.h"
#include "app/picture/ghost_picture.h"
#include "app/picture/motion.h"
#include "app/picture/present.h"
#include "app/race/own_best.h"
#include "app/race/race.h"
#include "app/screen_table.h"
#include "app/settings/options.h"
#include "app/settings/settings.h"
#include "app/settings/settings_screen.h"
#include "app/sound_startup.h"
#include "app/start_seed.h"
#include "app/state_dump.h"
#include "app/table/player_key.h"
#include "app/table/world_table.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "gfx/draw.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "screens/name_entry.h"

constexpr uint32_t FeedStepMs = 2;  // longest rest while the sound driver must be fed from here

static std::string SuspendPath;     // where a run is put away and found again; "" for nowhere
static bool SuspendOnDisk = false;  // that file holds the run found there at start-up
static FILE* NamesFile = nullptr;   // --entered-names: a line for each name entered, or null
static long FrameLimit = -1;  // frames the run stops after (-1: never), --frames' or the script's

// Reads --input or --play; false (after a message) stops the program.
static bool LoadInputScript() {
    char message[ScriptMessageSize];
    ClearScript(&LoadedScript);
    const std::string& script = Options.playFile.empty() ? Options.inputFile : Options.playFile;
    if (!script.empty() && !LoadScriptFile(script.c_str(), !Options.playFile.empty(), &LoadedScript,
                                           message, sizeof message)) {
        fprintf(stderr, "murko: %s\n", message);
        return false;
    }
    if (!PlaysRules(LoadedScript.rules)) {
        fprintf(stderr, "murko: %s was played by rules %d; this build plays rules %d to %d\n",
                script.c_str(), LoadedScript.rules, OldestRules, RulesVersion);
        return false;
    }
    G.Rules = uint8_t(LoadedScript.rules);
    FrameLimit = Options.frames == FramesAtEnd ? long(FramesToSee(LastEventFrame(LoadedScript)))
                                               : Options.frames;
    const char* why = nullptr;
    if (LoadedScript.resumeSize &&
        !CheckRunBytes(LoadedScript.resume, LoadedScript.resumeSize, &why)) {
        fprintf(stderr, "murko: %s: the run it resumes cannot be taken up: %s\n",
                Options.playFile.c_str(), why);
        return false;
    }
    return true;
}

// A windowed game keeps its run beside the score file; a headless run, or a replay, only in the
// file --resume names; --no-resume leaves every suspend file alone, and so does the daily run
// when a run is put away there.
static void FindSuspendedRun() {
    SuspendPath.clear();
    SuspendOnDisk = false;
    if (Options.noResume || LoadedScript.resumeSize) return;
    if (!Options.resumeFile.empty())
        SuspendPath = Options.resumeFile;
    else if (!Options.headless && Options.playFile.empty())
        SuspendPath = G.ScoreFolder + SuspendFileName;
    const bool fresh = Options.daily || !Options.raceFrom.empty();  // a run of its own seed
    if (fresh && !SuspendPath.empty() && access(SuspendPath.c_str(), F_OK) == 0) {
        fprintf(stderr, "murko: the %s leaves the run put away in %s for the next start\n",
                Options.daily ? "daily run" : "race", SuspendPath.c_str());
        SuspendPath.clear();  // ... nor is the daily run put away over it
    }
    SuspendOnDisk = !SuspendPath.empty() && LoadRunFile(SuspendPath);
}

// The run found at start-up comes back where it was, with its screen's music and the recording
// of its session, muted by --mute (or mute = yes) and sounding with --no-mute; a window shows it
// paused. From now on the run is kept in the suspend file.
static void TakeUpSuspendedRun() {
    if (RunPending()) {
        size_t part = 0;
        const uint8_t* session = PendingSessionBytes(&part);
        TakeUpNameEntry(TakeUpRun());
        if (part) TakeUpSession(session, part);
        // The command line's sound switch wins, as a mute the recordings keep, so they replay.
        if ((Options.mute || Options.muteSaid) && G.SoundOn != !Options.mute)
            DeliverInputEvent(HostEvent{HostEventMute, 0, 0, 0});
        SwitchMusic(ScreenMusic());
        if (PauseAllowed() && RunInProgress()) PauseGame();
    }
    KeepRunsIn(SuspendPath, SuspendOnDisk);
}

// --entered-names: made afresh; false (after a message) stops the program.
static bool OpenNamesFile() {
    if (Options.namesFile.empty()) return true;
    NamesFile = fopen(Options.namesFile.c_str(), "we");
    if (NamesFile) return true;
    fprintf(stderr, "murko: cannot create %s: %s\n", Options.namesFile.c_str(), strerror(errno));
    return false;
}

// A name was entered in the frame just run: "FRAME LEVEL SCORE NAME", the score as it went into
// the table, the level counted from 1, the name as typed (printable characters, maybe spaces).
static void ReportEnteredName(int8_t screenBefore) {
    if (!NamesFile || screenBefore != ScreenNewHighScore || G.ScreenState != ScreenHighScores)
        return;
    fprintf(NamesFile, "%u %d %d %.10s\n", G.FrameCount, G.Level + 1, int(G.Score), G.EnteredName);
    fflush(NamesFile);
}

static void CloseNamesFile() {
    if (!NamesFile) return;
    if (ferror(NamesFile) | fclose(NamesFile))
        fprintf(stderr, "murko: cannot write %s\n", Options.namesFile.c_str());
    NamesFile = nullptr;
}

// The sound start-up's rest between two tries of a driver: the frame goes on being shown.
static void PresentAndPump() { PumpMessages(1); }

// Loading, the first level and the menu; then the taps that came meanwhile are thrown away.
static void LoadGame() {
    InitSound(PresentAndPump);
    LoadResources();
    StartSession(TheStartSeed().seed);
    ClearBackBuffer(0);
    while (StylusTapped()) PumpMessages(1);
}

int GameStart(int argc, char** argv, const HostBackend* windowBackend) {
    if (argc == 4 && !strcmp(argv[1], AudioTrialOption)) return HostAudioTrial(argv[2], argv[3]);
    int exitCode = ParseOptions(argc, argv);
    if (exitCode >= 0) return exitCode;
    Settings = Options;
    if (!Options.sendFile.empty() || !Options.exportKey.empty() || !Options.importKey.empty())
        BuildDataPaths();  // the player's key is kept in the player's folder
    if (!Options.exportKey.empty()) return ExportKey(Options.exportKey);
    if (!Options.importKey.empty()) return ImportKey(Options.importKey);
    if (!Options.sendFile.empty()) return SendRecordingFile();
    if (!LoadInputScript()) return 2;
    PrepareRace();
    HostUse(Options.headless ? HeadlessBackend() : windowBackend);
    if (!Options.headless && !HostClaimSingleInstance()) return 0;
    if (!OpenRecording()) return 2;
    if (!HostOpen(Options.host)) {
        fprintf(stderr, "murko: cannot open the display\n");
        DropRecording();
        return 1;
    }
    if (!OpenNamesFile()) {
        DropRecording();
        HostClose();
        return 2;
    }
    LoadKeyList();
    TakePanelLayout();
    G.TapConsumed = 1;
    G.ALatch = 0;
    BuildDataPaths();
    FindSuspendedRun();
    LoadScoreTable();
    StartWorldTable();
    DecideStartSeed(RaceSeed());
    const StartSeed& start = TheStartSeed();
    RecordTableSession(start.seed, start.ticket,
                       start.source == SeedFromRace || start.source == SeedFromOption);
    FitRaceToSeed(start.seed);
    StartKeepingBest();
    StartRecording();
    BeginScriptedInput(!Options.playFile.empty());
    StartFrameTimer();
    LoadGame();
    G.FrameStartTick = HostTicks() - FrameGateMs - 1;  // the first frame is due once loaded
    AllowPause(!Options.headless);
    TakeUpSuspendedRun();
    MakeRaceTrack();
    return -1;
}

static bool FrameLimitReached() { return FrameLimit >= 0 && long(G.FrameCount) >= FrameLimit; }

// While paused no frame runs: the input is taken (a key or a tap may end the pause), nothing
// else. A window closed meanwhile ends the pause, and the run at the next frame start.
static void StepPaused() {
    PumpMessages(0);
    if (!GamePaused() || G.QuitRequested != 1) return;
    CloseSettings();
    EndPause();
}

// A frame that is due: the input that came since the last present, then the frame, unless that
// input paused the game (true) or the run is over (false).
static bool RunDueFrame() {
    StartFrameTimer();
    PumpMessages(0);
    if (GamePaused()) return true;
    if (G.QuitRequested == 1 || FrameLimitReached()) return false;
    const int8_t screen = G.ScreenState;
    SettleRunBeforeFrame();
    RunFrame();
    HostAdvanceSoundTime(FrameStepMs);
    ReportEnteredName(screen);
    KeepBestAfterFrame(screen);
    WorldTableAfterFrame(screen);
    KeepRunAfterFrame();
    return true;
}

bool GameStep() {
    HostUpdateSound();
    if (GamePaused()) {
        StepPaused();
        return true;
    }
    if (FrameElapsedMs() <= FrameGateMs) {
        ShowBetweenWhenDue();
        return true;
    }
    return RunDueFrame();
}

static FrameClock PageClock = {-1, FrameStepMs};  // the page's clock: the first frame is due

bool GameAnimationFrame(double nowMs, int speed) {
    HostUpdateSound();
    if (GamePaused()) {
        StepPaused();
        PageClock = FrameClock{-1, 0};  // going on, the next frame is a whole frame away
        return true;
    }
    for (int due = FramesOwed(&PageClock, nowMs, speed); due > 0 && !GamePaused(); due--)
        if (!RunDueFrame()) return false;
    ShowBetweenNow(PageClock.owedMs / (FrameStepMs));
    return true;
}

void GameSuspend() { PutRunAwayNow(); }

// Not due: rest until the frame (or the next picture between frames) is, waking often enough to
// feed a mixer that needs it.
uint32_t GameRestMs() {
    if (GamePaused()) return HostSoundNeedsFeeding() ? FeedStepMs : FrameStepMs;
    int32_t elapsed = FrameElapsedMs();
    if (elapsed > FrameGateMs) return 0;
    uint32_t due = UntilBetweenMs(uint32_t(elapsed < 0 ? 1 : FrameStepMs - elapsed));
    return HostSoundNeedsFeeding() && due > FeedStepMs ? FeedStepMs : due;
}

void GameRest() {
    uint32_t rest = GameRestMs();
    if (rest) HostIdle(rest);
}

// The last frame as the run left it: the state dump and the screenshot that were asked for.
static void WriteRunOutputs() {
    if (!Options.dumpFile.empty() && !WriteStateDump(Options.dumpFile.c_str()))
        fprintf(stderr, "murko: cannot write the state dump %s\n", Options.dumpFile.c_str());
    if (!Options.screenshotFile.empty() &&
        !HostWritePng(Options.screenshotFile.c_str(), G.BackBuffer, ScreenWidth, ScreenHeight))
        fprintf(stderr, "murko: cannot write the screenshot %s\n", Options.screenshotFile.c_str());
    if (!Options.betweenFile.empty() && !WriteBetweenPng(Options.betweenFile.c_str()))
        fprintf(stderr, "murko: cannot write the screenshot %s\n", Options.betweenFile.c_str());
    if (!Options.shownFile.empty() && !WriteShownPng(Options.shownFile.c_str()))
        fprintf(stderr, "murko: cannot write the screenshot %s\n", Options.shownFile.c_str());
}

int GameStop() {
    CloseSettings();
    if (GamePaused()) EndPause();
    AllowPause(false);
    GameSuspend();
    StopKeeping();
    WriteRunOutputs();
    ShutdownSound();
    FreeResources();
    FinishRecording();
    const bool placed = FinishWorldTable();
    CloseNamesFile();
    HostClose();
    return placed ? 0 : 1;
}
