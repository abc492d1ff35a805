// --record: a temporary file beside the recording's name, renamed over it when the run ends.
#include "app/keeping/recording.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/input_events.h"
#include "app/keeping/script.h"
#include "app/keeping/suspend.h"
#include "app/settings/options.h"
#include "app/start_seed.h"
#include "core/files.h"
#include "core/globals.h"
#include "platform/host.h"

static FILE* RecordFile = nullptr;  // --record: the recording being written
static std::string RecordTemp;      // its temporary name until the run ends; "" when written direct

// True when path names the script or recording this run plays (the same file by any name).
static bool IsPlayedFile(const std::string& path) {
    const std::string& played = Options.playFile.empty() ? Options.inputFile : Options.playFile;
    if (played.empty()) return false;
    return played == path || SameFile(played.c_str(), path.c_str());
}

// A device or a FIFO (--record /dev/stdout) has nothing to lose: it is written straight.
static bool IsStream(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

static FILE* CreateTemp(const std::string& path) {
    RecordTemp = TempFileFor(path, getpid());
    remove(RecordTemp.c_str());  // left by a killed run of the same process id
    FILE* file = CreateNewFile(RecordTemp.c_str());
    if (!file) RecordTemp.clear();
    return file;
}

bool OpenRecording() {
    const std::string& path = Options.recordFile;
    if (path.empty()) return true;
    if (IsPlayedFile(path)) {
        fprintf(stderr, "murko: --record %s would overwrite the input being played\n",
                path.c_str());
        return false;
    }
    RecordFile = IsStream(path) ? fopen(path.c_str(), "we") : CreateTemp(path);
    if (!RecordFile) {
        fprintf(stderr, "murko: cannot create the recording %s: %s\n", path.c_str(),
                strerror(errno));
        return false;
    }
    return true;
}

// The recording starts with the seed the run really uses (the clock's, unless one was given), the
// world table's ticket for it, the high-score table it starts with and the state of a run it
// resumes.
void StartRecording() {
    if (!RecordFile) return;
    TextOut out = TextToFile(RecordFile);
    WriteRecordingHeader(&out, TheStartSeed().seed);
    WriteRecordingTicket(&out, TheStartSeed().ticket.c_str());
    WriteRecordingScores(&out, G.HighScoreTable, HighScoreEntries);
    size_t resumed = 0;
    const uint8_t* bytes = PendingRunBytes(&resumed);
    if (resumed) WriteRecordingResume(&out, bytes, resumed);
    RecordInputTo(RecordFile);
}

void FinishRecording() {
    if (!RecordFile) return;
    RecordInputTo(nullptr);
    fprintf(RecordFile, RunEndedLine, G.FrameCount);
    fputc('\n', RecordFile);
    bool temp = !RecordTemp.empty();
    bool ok = fflush(RecordFile) == 0 && !ferror(RecordFile);
    ok = ok && (!temp || SyncFile(RecordFile));
    ok = fclose(RecordFile) == 0 && ok;
    RecordFile = nullptr;
    if (ok && (!temp || MoveFileOver(RecordTemp.c_str(), Options.recordFile.c_str()))) return;
    fprintf(stderr, "murko: cannot write the recording %s: %s\n", Options.recordFile.c_str(),
            strerror(errno));
    if (temp) remove(RecordTemp.c_str());
}

void DropRecording() {
    if (!RecordFile) return;
    fclose(RecordFile);
    RecordFile = nullptr;
    if (!RecordTemp.empty()) remove(RecordTemp.c_str());
}
