// Suspend and resume: a run in progress put away when the program ends, and taken up again,
// exactly where it was, at the next start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/global_fields.h"
#include "core/globals.h"

constexpr char SuspendFileName[] = "Msuspend.dat";  // beside the score file

// Bytes of the unpacked state: the fields a run carries, one after another.
constexpr size_t StateBytes = 0
#define X(field, kind, block) +(RunCarries(Block##block) ? sizeof(GameGlobals::field) : 0)
    GAME_GLOBAL_FIELDS(X)
#undef X
    ;
constexpr size_t SuspendHeaderBytes = 24;  // magic, version, state size, packed size, table mark
// The largest suspend file this build writes or reads: deflate's worst case adds a few bytes to
// every 16 KB.
constexpr size_t SuspendFileMax = SuspendHeaderBytes + StateBytes + StateBytes / 64 + 64;

bool RunInProgress();  // the screen shown belongs to a run (the table says which): worth keeping

// The mark of g's high-score table: a suspend file keeps the one its run saw, so that a run taken
// up can tell whether the table was saved since.
uint32_t ScoresMark(const GameGlobals& g);

// The run as a suspend file's bytes, into out (SuspendFileMax bytes of room); its size, 0 when it
// cannot be packed.
size_t PackRun(uint8_t* out);
void GatherRun(uint8_t* state);  // the fields a run carries, in turn, into state (StateBytes)
// A suspend file holding the state bytes (the fields a run carries, in turn, zero past size),
// marked with the score table's mark, into out (SuspendFileMax bytes of room); its size, 0 when it
// cannot be packed. Any thread may pack a whole state while the game plays.
size_t PackState(const uint8_t* state, size_t size, uint32_t mark, uint8_t* out);

// Checks bytes as a suspend file and, when they hold a run this build can take up, keeps it
// until TakeUpRun. False (nothing kept) with *why saying what is wrong.
bool CheckRunBytes(const uint8_t* bytes, size_t size, const char** why);
// Reads and checks it (a bad file is told on stderr), after clearing what killed saves left.
bool LoadRunFile(const std::string& path);
bool RunPending();                             // a run was checked and waits to be taken up
const uint8_t* PendingRunBytes(size_t* size);  // the pending run as file bytes (for a recording)
const uint8_t* PendingSessionBytes(size_t* size);  // its session's recording, if the file has one
// The blocks a run takes along become the pending run's; true when the score table (read since)
// is no longer the one the run saw when it was put away.
bool TakeUpRun();

// A suspend file's bytes written safely to path; a failure is told on stderr. Any thread may call
// it, one at a time.
bool WriteRunFile(const std::string& path, const uint8_t* bytes, size_t size);
void ForgetRunFile(const std::string& path);  // a run that ended leaves no file behind, nor temps
