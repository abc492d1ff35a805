// The score file and the suspend file under a sudden end: a game killed, or a system call failed,
// at any step of a save leaves the old file or the new one whole, and what a killed save left
// goes at the next start or when the file is forgotten.
#include <signal.h>

#include <thread>

#include "app/keeping/run_keeper.h"
#include "app/keeping/suspend.h"
#include "app/shell.h"
#include "core/files.h"
#include "core/globals.h"
#include "screens/high_scores.h"
#include "screens/score_file.h"
#include "tests/test_support.h"

namespace {

// The run on the game screen put away by the run keeper's writer, as the game does; the writer
// ends with it, so that a child forked after it starts its own.
void KeepRun() {
    KeepRunsIn(G.ScoreFolder + SuspendFileName, false);
    PutRunAwayNow();
    StopKeeping();
}

// The file saved, and what clears a killed save's leftovers: the start-up's read, or forgetting it.
const struct {
    const char* name;
    void (*save)();
    void (*clear)();
} Files[] = {
    {"Mhighscore.dat", SaveHighScores, LoadHighScores},
    {SuspendFileName, KeepRun, [] { LoadRunFile(G.ScoreFolder + SuspendFileName); }},
    {SuspendFileName, KeepRun, [] { ForgetRunFile(G.ScoreFolder + SuspendFileName); }},
};

SaveCall FaultAt;      // the call a child's save is stopped at
bool Kill;             // killed there, or the call fails
int KillSave;          // the save (counted from 1) whose call kills; 0 any; -1 the score table's
int Saves;             // saves begun so far
std::thread::id Main;  // the thread that saves the score table: a run's saves have their own

int Fault(SaveCall call) {
    Saves += call == SaveCallOpen;
    const bool table = KillSave < 0 && std::this_thread::get_id() == Main;
    if (call == FaultAt && Kill && (!KillSave || KillSave == Saves || table)) raise(SIGKILL);
    return call == FaultAt && !KillSave ? ENOSPC : 0;
}

// Entries of the score file in the folder named Y or Z, the names the runs below type.
int Entries(const TestFolder& t) {
    const std::string file = t["Mhighscore.dat"];
    int n = 0;
    for (size_t at = 0; at < file.size(); at += sizeof(HighScoreEntry))
        n += file[at] == 'Y' || file[at] == 'Z';
    return n;
}

// Temporary files in the folder.
int Temps(const fs::path& folder) {
    return int(std::count_if(fs::directory_iterator(folder), {}, [](const fs::directory_entry& e) {
        return e.path().extension() == ".tmp";
    }));
}

}  // namespace

// Up to the rename the old file stays, after it the new one is there; a killed save's temporary
// file stays until the clearing, a failed one's never; a failure is told, a kill is not.
TEST(SaveSafety, EveryStepOfASaveKilledOrFailedLeavesTheOldFileOrTheNewWhole) {
    for (const auto& file : Files)
        for (int call = SaveCallOpen; call < SaveCallCount; call++)
            for (bool kill : {true, false}) {
                SCOPED_TRACE(std::string(file.name) + " call " + std::to_string(call) +
                             (kill ? " killed" : " failed"));
                const TestFolder t("matrix");
                G.ScoreFolder = t.path.string() + "/";
                file.save();
                const std::string old = t[file.name];
                G.HighScoreTable[0].score++;
                G.FrameCount++;
                pid_t child = fork();
                if (child == 0) {
                    dup2(creat((t.path / "err").c_str(), 0600), 2);
                    FaultAt = SaveCall(call), Kill = kill, SaveFileFault = Fault;
                    file.save();
                    _exit(0);
                }
                int status = 0;
                waitpid(child, &status, 0);
                EXPECT_EQ(status, kill ? SIGKILL : 0);
                const bool renamed = call > SaveCallRename;
                const std::string after = t[file.name];
                EXPECT_EQ(Temps(t.path), kill && call > SaveCallOpen && !renamed);
                EXPECT_EQ(t["err"].find("No space left") != std::string::npos, !kill && !renamed);
                testing::internal::CaptureStderr();  // a suspend file of no real run: ignored
                file.clear();
                testing::internal::GetCapturedStderr();
                EXPECT_EQ(Temps(t.path), 0);
                file.save();
                EXPECT_EQ(after, renamed ? t[file.name] : old);
            }
}

// A kept run (seed 2: the dog dies on level 1, its score is typed in) killed on the name entry
// (another game's table saved meanwhile or not), or before or after the rename of any of its saves
// (the level's start, every beat of play, the name entry's opening and name, the score table), goes
// on when started again from its last whole suspend file, and its score reaches the table once:
// only a kill before the first rename, the level's start, leaves nothing of it.
TEST(SaveSafety, AKilledRunGoesOnFromItsLastSuspendAndEntersItsScoreOnce) {
    const TestFolder t("kept", true);
    t.Write("go.txt", "2 tap 100 200\n5 tap 100 40\n6000 type 90\n6010 type 13\n");
    t.Write("on.txt", "6100 type 89\n6110 type 13\n");
    const std::string go = t.path / "go.txt", at = t.path, resume = at + "/s.dat";
    const char* argv[] = {"murko",    "--headless",   "--audio",  "nosound", "--data",
                          at.c_str(), "--seed",       "2",        "--input", go.c_str(),
                          "--resume", resume.c_str(), "--frames", "6020"};
    int status = 0;  // the last run's: killed, or it ran out of saves to kill
    // The run killed at a call of a save, or at a frame; its entries once taken up.
    auto killed = [&](int save, SaveCall call, uint32_t frame, const std::string& table = "") {
        fs::remove(t.path / "Mhighscore.dat"), fs::remove(t.path / "s.dat");
        if (fork() == 0) {
            FaultAt = call, Kill = true, KillSave = save, SaveFileFault = Fault;
            Main = std::this_thread::get_id();
            G.FrameCount = 0;  // as a new process starts
            if (GameStart(int(std::size(argv)), const_cast<char**>(argv), nullptr) < 0)
                for (; GameStep(); GameRest())
                    if (G.FrameCount == frame) raise(SIGKILL);
            _exit(GameStop());
        }
        wait(&status);
        if (!table.empty()) t.Write("Mhighscore.dat", table);  // another game's, saved meanwhile
        EXPECT_EQ(t.Run("--resume @s.dat --input @on.txt --frames 6200"), 0);
        return Entries(t);
    };
    EXPECT_EQ(killed(0, SaveCallCount, 5900), 1) << "killed on the name entry";
    HighScoreEntry other[HighScoreEntries];  // another game's table, without this run's score
    FillDefaultHighScores(other);
    other[0].score = 500;
    const std::string changed(reinterpret_cast<char*>(other), sizeof other);
    EXPECT_EQ(killed(0, SaveCallCount, 5900, changed), 1) << "the table changed meanwhile";
    EXPECT_EQ(killed(-1, SaveCallSyncFolder, 0), 1) << "killed once the table was saved";
    int save = 0;
    do {  // until a run outlives every save there is to kill
        save++;
        for (SaveCall call : {SaveCallWrite, SaveCallSyncFolder})
            EXPECT_EQ(killed(save, call, 0), save > 1 || call != SaveCallWrite)
                << "save " << save << " call " << call;
    } while (status != 0);
    EXPECT_GE(save, 6020 / int(KeepEveryFrames) + 4) << "the beats, the level, the name, the table";
}
