// The score file and the suspend file under a sudden end: a game killed, or a system call failed,
// at any step of a save leaves the old file or the new one whole, and what a killed save left
// goes at the next start or when the file is forgotten.
#include <signal.h>

#include "app/suspend.h"
#include "core/files.h"
#include "core/globals.h"
#include "screens/score_file.h"
#include "tests/test_support.h"

namespace {

// The file saved, and what clears a killed save's leftovers: the start-up's read, or forgetting it.
const struct {
    const char* name;
    void (*save)();
    void (*clear)();
} Files[] = {
    {"Mhighscore.dat", SaveHighScores, LoadHighScores},
    {SuspendFileName, [] { SaveRunFile(G.ProgramFolder + SuspendFileName); },
     [] { LoadRunFile(G.ProgramFolder + SuspendFileName); }},
    {SuspendFileName, [] { SaveRunFile(G.ProgramFolder + SuspendFileName); },
     [] { ForgetRunFile(G.ProgramFolder + SuspendFileName); }},
};

SaveCall FaultAt;  // the call a child's save is stopped at
bool Kill;         // killed there, or the call fails

int Fault(SaveCall call) {
    if (call == FaultAt && Kill) raise(SIGKILL);
    return call == FaultAt ? ENOSPC : 0;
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
                G.ProgramFolder = t.path.string() + "/";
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
