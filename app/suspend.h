// Suspend and resume: a run in progress put away when the program ends, and taken up again,
// exactly where it was, at the next start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char SuspendFileName[] = "Msuspend.dat";  // beside the score file

bool RunInProgress();  // the screen shown belongs to a run (the table says which): worth keeping

// The run as a suspend file's bytes, into out (SuspendFileMax bytes of room); its size, 0 when it
// cannot be packed.
size_t PackRun(uint8_t* out);
extern const size_t SuspendFileMax;  // the largest suspend file this build writes or reads
// A suspend file holding the state bytes (the fields a run carries, in turn, zero past size) into
// out (SuspendFileMax bytes of room); its size, 0 when it cannot be packed.
size_t PackState(const uint8_t* state, size_t size, uint8_t* out);

// Checks bytes as a suspend file and, when they hold a run this build can take up, keeps it
// until TakeUpRun. False (nothing kept) with *why saying what is wrong.
bool CheckRunBytes(const uint8_t* bytes, size_t size, const char** why);
// Reads and checks it (a bad file is told on stderr), after clearing what killed saves left.
bool LoadRunFile(const std::string& path);
bool RunPending();                             // a run was checked and waits to be taken up
const uint8_t* PendingRunBytes(size_t* size);  // the pending run as file bytes (for a recording)
const uint8_t* PendingSessionBytes(size_t* size);  // its session's recording, if the file has one
void TakeUpRun();  // the blocks a run takes along become the pending run's

// The run in progress, and the session's recording with it, saved safely.
bool SaveRunFile(const std::string& path);
void ForgetRunFile(const std::string& path);  // a run that ended leaves no file behind, nor temps
