// Files the game reads and saves, so that nothing on the file system can hang or fool it (a FIFO,
// a device, a folder or another user's symbolic link counts as a file that cannot be read) and
// nothing the player saved is ever torn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// Opens path for reading ("rb") without ever blocking: it must be a regular file, reached
// through no symbolic link but a chain of the player's own. Else nullptr with errno set: the
// open's own error, or NotRegularFile or ForeignLink below (ReadFailure tells them apart).
FILE* OpenForReading(const char* path);

const char* ReadFailure(int err);  // a failed OpenForReading's errno, in words

// Creates path as a new file for writing ("wb"): never an existing name, never through a link.
// nullptr with errno set (EEXIST: the name is taken).
FILE* CreateNewFile(const char* path);

bool SyncFile(FILE* file);  // its bytes flushed through to the disk; false with errno set

// Renames from over to, replacing it whole, and waits until the new name is on the disk; false
// with errno set, to left as it was.
bool MoveFileOver(const char* from, const char* to);

bool SameFile(const char* a, const char* b);  // both name one existing file, by whatever names

// Saves bytes to path so that no crash, kill or full disk ever leaves a torn file: a temporary
// "NAME.PID.tmp" beside it (beside the file a chain of the player's own links leads to, so the
// links stay), with the old file's mode, flushed to the disk and renamed over it; missing folders
// are made (0700) and the temporary files of killed saves are cleared away. nullptr on success,
// else the step that failed ("create the folder for", "write", "replace") with errno set. Any
// thread may save: saves take turns.
const char* SaveFileSafely(const std::string& path, const void* bytes, size_t size);

// SaveFileSafely for a secret: the file is made readable and writable by its owner alone, from its
// first byte on (0600; Windows: the player alone is let in, whatever its folder lets in).
const char* SavePrivateFile(const std::string& path, const void* bytes, size_t size);

// Whether an open file is a secret's as SavePrivateFile leaves it: the player's own, and nobody
// else may read it (mode 0600 or less; Windows: its owner is the player and its access list lets
// no one else in but the system and the administrators, who may open any file).
bool IsPrivateFile(FILE* file);

// Makes every missing folder of a path ending in '/' (mode 0700); false when one cannot be made.
bool MakeFolders(const std::string& folder);

// The player's own folder for the game's files: $XDG_DATA_HOME/murko/, else ~/.local/share/murko/
// (a variable counts only when it holds an absolute path); "" when neither is known.
std::string UserDataFolder();

// The player's own folder for the settings file: $XDG_CONFIG_HOME/murko/, else ~/.config/murko/
// (with the same rule); "" when neither is known.
std::string UserConfigFolder();

// Whether a game that finds its data beside the program keeps the player's files there too: so
// where that folder is the player's own (a build folder); not where the player's files belong in
// UserDataFolder whatever holds the data (an unpacked zip on a stick or under Program Files).
bool PlayerFilesBesideProgram();

// Says on stderr, printf-style, why a save failed. A file-size limit may be what failed it, and
// stderr may be a file at that limit: the message must not end the game either.
void TellSaveFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Removes what saves of path killed mid-write left beside it, once the game that made them is gone.
void ClearKilledSaves(const std::string& path);

// The system calls of a save that can fail or be cut short, in the order a save makes them.
enum SaveCall {
    SaveCallOpen,        // the temporary file made
    SaveCallWrite,       // each write into it
    SaveCallSync,        // it flushed to the disk
    SaveCallRename,      // it renamed over the file
    SaveCallSyncFolder,  // the folder's entries flushed to the disk
    SaveCallCount,       // how many there are
};
// Asked before each of them: nonzero fails the call with that errno (tests fail or end a save
// there). Normally none.
extern int (*SaveFileFault)(SaveCall call);

// --- What the file helpers of every system share (files_common.cpp) ---

constexpr int NotRegularFile = 0x10001;  // errno of a path naming a FIFO, a device or a folder
constexpr int ForeignLink = 0x10002;     // errno of a symbolic link that another user owns

// "TARGET.PID.tmp": the temporary file of a save of target by the game of process id pid.
std::string TempFileFor(const std::string& target, long pid);

// True, with the process id in *pid, when name is one of base's temporary files.
bool IsTempOf(const char* name, const std::string& base, long* pid);

bool SaveCallAllowed(SaveCall call);  // false with errno set where SaveFileFault fails the call

// One save at a time: a save of the run may be under way on another thread, and on POSIX the
// file-size signal's action is the whole process's (TellSaveFailure takes its turn too).
extern std::mutex SaveTurn;

// --- Each system's half of a save: SaveFileSafely (files_common.cpp) makes these calls in turn ---

std::string SaveTarget(const std::string& path);  // the file a save of path replaces
std::string FolderPart(const std::string& path);  // its folder, with its slash; "" when none
long SavingProcess();                             // the process id a temporary file is named by
extern bool SavingPrivately;  // the save under way is SavePrivateFile's (read in its turn)
// Writes bytes to a new file at temp (with the mode of target, or 0600 when SavingPrivately,
// where the system has modes) and flushes it to the disk; false with errno set.
bool WriteTempFile(const std::string& temp, const std::string& target, const uint8_t* bytes,
                   size_t count);
void RemoveStaleTemps(const std::string& target);  // the temporary files of killed saves of it
void RemoveTemp(const std::string& temp);          // a failed save's temporary file
