// Keeping the run: the frame copies the fields a run carries (a few dozen microseconds), a writer
// thread packs them and saves the file safely (packing takes about half a millisecond, the disk's
// flush may take far longer than a frame) while the game plays on. The game's state is only read
// here, so a run plays the same whether and whenever it is written. A browser has no threads to
// spare: there the file is packed and written at once, into memory.
#include "app/keeping/run_keeper.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/keeping/session.h"
#include "app/keeping/suspend.h"
#include "app/pause.h"
#include "app/screen_table.h"
#include "core/globals.h"

#ifdef __EMSCRIPTEN__
constexpr bool WriterThread = false;  // no threads: each file is written as it is asked for
#else
constexpr bool WriterThread = true;  // a thread writes the files
#endif

// What the writer does next: the newest request replaces any older one still waiting, as each
// replaces the whole file.
enum KeepJob { JobNone, JobSave, JobForget };

static std::string Path;        // the suspend file; "" when runs are not kept
static bool OnDisk = false;     // the file holds this session's run, or is being written
static int KeptScreen = -1;     // the screen of the run last put away; -1 none
static uint32_t KeptFrame = 0;  // FrameCount then
static char KeptName[sizeof G.EnteredName];  // the name being typed then

static std::mutex Lock;                         // guards the fields below
static std::condition_variable Wake;            // a request came, or the end
static std::condition_variable Settled;         // the writer has nothing left to do
static std::thread Writer;                      // the writer, started with the first request
static KeepJob NextJob = JobNone;               // the request waiting
static uint8_t NextState[StateBytes];           // the run of a waiting save ...
static uint32_t NextMark = 0;                   // ... the mark of the score table it saw ...
static uint8_t NextSession[SessionPartMax];     // ... and its session's recording, as the file ends
static size_t NextSessionSize = 0;              // bytes of it; 0 when no session is recorded
static bool Writing = false;                    // the writer is at work
static bool Ending = false;                     // the writer is to end once idle
static uint8_t WritingState[StateBytes];        // the writer's own copy of the run it writes
static uint8_t WritingSession[SessionPartMax];  // and of the session's recording
static size_t WritingSessionSize = 0;           // bytes of it
static uint8_t WritingFile[SuspendFileMax + SessionPartMax];  // and the file it packs them into

static void DoJob(KeepJob job, const uint8_t* state, uint32_t mark) {
    if (job == JobForget) return ForgetRunFile(Path);
    size_t size = PackState(state, StateBytes, mark, WritingFile);
    if (!size) return;  // zlib failing leaves the last file standing
    memcpy(WritingFile + size, WritingSession, WritingSessionSize);
    WriteRunFile(Path, WritingFile, size + WritingSessionSize);
}

static void WriterLoop() {
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        Wake.wait(lock, [] { return NextJob != JobNone || Ending; });
        if (NextJob == JobNone) return;
        const KeepJob job = NextJob;
        const uint32_t mark = NextMark;
        if (job == JobSave) {
            memcpy(WritingState, NextState, StateBytes);
            memcpy(WritingSession, NextSession, NextSessionSize);
            WritingSessionSize = NextSessionSize;
        }
        NextJob = JobNone;
        Writing = true;
        lock.unlock();
        DoJob(job, WritingState, mark);
        lock.lock();
        Writing = false;
        Settled.notify_all();
    }
}

// A request for the writer: a save gathers the run now, under the lock.
static void Ask(KeepJob job) {
    if (!WriterThread) {
        if (job == JobSave) GatherRun(WritingState);
        if (job == JobSave) WritingSessionSize = PackSession(WritingSession, sizeof WritingSession);
        return DoJob(job, WritingState, ScoresMark(G));
    }
    std::lock_guard<std::mutex> hold(Lock);
    if (!Writer.joinable()) Writer = std::thread(WriterLoop);
    NextJob = job;
    if (job != JobSave) return Wake.notify_one();
    GatherRun(NextState);
    NextMark = ScoresMark(G);
    NextSessionSize = PackSession(NextSession, sizeof NextSession);  // the live recording, now
    Wake.notify_one();
}

static void WaitForWriter() {
    std::unique_lock<std::mutex> lock(Lock);
    Settled.wait(lock, [] { return NextJob == JobNone && !Writing; });
}

// Notes what was put away, so the beats count from here.
static void NoteKept() {
    KeptScreen = G.ScreenState;
    KeptFrame = G.FrameCount;
    memcpy(KeptName, G.EnteredName, sizeof KeptName);
}

static void PutAway() {
    NoteKept();
    Ask(JobSave);
    OnDisk = true;
}

void KeepRunsIn(const std::string& path, bool onDisk) {
    Path = path;
    OnDisk = onDisk;
    NoteKept();
}

void SettleRunBeforeFrame() {
    if (OnDisk && ScreenEntersScore()) WaitForWriter();
}

void KeepRunAfterFrame() {
    if (Path.empty()) return;
    if (!RunInProgress()) {
        if (OnDisk) Ask(JobForget);
        OnDisk = false;
        KeptScreen = -1;
        return;
    }
    const bool renamed = memcmp(KeptName, G.EnteredName, sizeof KeptName) != 0;
    if (G.ScreenState != KeptScreen || renamed || GamePaused() ||
        G.FrameCount - KeptFrame >= KeepEveryFrames)
        PutAway();
}

void PutRunAwayNow() {
    if (Path.empty() || !RunInProgress()) return;
    PutAway();
    if (WriterThread) WaitForWriter();
}

void StopKeeping() {
    if (!Writer.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Ending = true;
        Wake.notify_one();
    }
    Writer.join();
    Ending = false;
}
