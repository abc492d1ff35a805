// Suspend and resume: a run in progress put away, and taken up again at the next start.
//
// The suspend file, "Msuspend.dat" beside the score file (numbers 32-bit little-endian):
//   bytes 0-7    "MURKORUN"
//   bytes 8-11   the format's version, SuspendVersion
//   bytes 12-15  the size of the state once unpacked, which must be this build's StateBytes
//   bytes 16-19  the size of the packed state that follows
//   bytes 20-23  the mark of the high-score table as the run saw it (ScoresMark)
//   bytes 24-    the packed state: one zlib stream, whose own check sum tells a damaged file
//   then         while the game takes part in the world table, the session's recording
//                (app/keeping/session.cpp), so that the run is sent whole from its seed; else
//                nothing
// Version 2 had no mark (its state follows at byte 20) and never held a name entry; it is taken up
// as the same run. The state is every field of the record's blocks that a run takes along (the
// input not yet read, the session, the run and the picture: core/global_fields.h), in that list's
// order (the picture last), each as the bytes it holds in memory (fixed widths, little-endian). The
// assets, what the host says (so no direction is held down) and the score table are set by every
// start as always. The picture is kept because a resumed run is shown paused with the picture it
// was put away with, and a frame cannot be drawn again from the state alone (the spiders' pictures
// are drawn at random as the frame goes). Unpacked the state is 185,540 bytes; packed by zlib's
// fastest level (under a millisecond), a run on level 1 takes about 10 KB, on level 9 about 15 KB,
// on level 9 with the map shown about 16 KB. A file that is short, of another version, damaged or
// holding a state the game could never reach is not taken up.
#include "app/keeping/suspend.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/keeping/session.h"
#include "app/screen_table.h"
#include "core/bytes.h"
#include "core/files.h"
#include "core/global_fields.h"
#include "core/globals.h"

constexpr char Magic[8] = {'M', 'U', 'R', 'K', 'O', 'R', 'U', 'N'};  // a suspend file's first bytes
constexpr uint32_t SuspendVersion = 3;      // raised whenever the state's layout or packing changes
constexpr uint32_t UnmarkedVersion = 2;     // the version before the table's mark, still taken up
constexpr size_t UnmarkedHeaderBytes = 20;  // magic, version, state size, packed size
constexpr int PackLevel = Z_BEST_SPEED;     // sizes and time: see the top of this file
constexpr size_t ZlibArenaBytes = 384 * 1024;  // zlib's tables: deflate takes about 262 KB

constexpr size_t WholeFileMax = SuspendFileMax + SessionPartMax;  // with the session's part

static uint8_t State[StateBytes];            // a run's fields, unpacked
static uint8_t FileBytes[WholeFileMax + 1];  // a file being written or read
static GameGlobals Pending;                  // the checked run, until it is taken up
static uint8_t PendingFile[WholeFileMax];    // its file's bytes
static size_t PendingSize = 0;               // bytes in PendingFile; 0 when no run is pending
static size_t PendingStateSize = 0;          // ... of them the state's; the session's part follows
static bool PendingMarked = false;           // its file marks the score table it saw ...
static uint32_t PendingMark = 0;             // ... with this mark
alignas(16) static uint8_t ZlibArena[ZlibArenaBytes];  // zlib's memory: nothing is allocated
static size_t ZlibArenaUsed = 0;                       // bytes of it handed out
static std::mutex ZlibLock;  // the arena is one packing's at a time: the writer thread packs too

bool RunInProgress() { return ScreenInRun(G.ScreenState); }

// One field into a state at *at, or out of State; nothing for a field the start-up sets.
template <bool Keep, typename Field>
static void GatherField(const Field& field, uint8_t* state, size_t* at) {
    if constexpr (Keep) {
        memcpy(state + *at, &field, sizeof field);
        *at += sizeof field;
    }
}

template <bool Keep, typename Field>
static void ScatterField(Field& field, size_t* at) {
    if constexpr (Keep) {
        memcpy(&field, State + *at, sizeof field);
        *at += sizeof field;
    }
}

static void GatherState(const GameGlobals& g, uint8_t* state) {
    size_t at = 0;
#define X(field, kind, block) GatherField<RunCarries(Block##block)>(g.field, state, &at);
    GAME_GLOBAL_FIELDS(X)
#undef X
}

static void ScatterState(GameGlobals& g) {
    size_t at = 0;
#define X(field, kind, block) ScatterField<RunCarries(Block##block)>(g.field, &at);
    GAME_GLOBAL_FIELDS(X)
#undef X
}

// zlib's memory, taken from the arena; none is given back until the next packing starts.
static voidpf ArenaAlloc(voidpf, uInt items, uInt size) {
    size_t bytes = (size_t(items) * size + 15) / 16 * 16;
    if (bytes > ZlibArenaBytes - ZlibArenaUsed) return Z_NULL;
    ZlibArenaUsed += bytes;
    return ZlibArena + ZlibArenaUsed - bytes;
}

static void ArenaFree(voidpf, voidpf) {}

// A zlib stream over the arena (ZlibLock held), reading size bytes from in.
static z_stream ArenaStream(const uint8_t* in, size_t size) {
    ZlibArenaUsed = 0;
    z_stream z = {};
    z.zalloc = ArenaAlloc;
    z.zfree = ArenaFree;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(size);
    return z;
}

// The state packed into out (the room a suspend file has for it); its size, 0 when zlib fails.
static size_t Pack(const uint8_t* in, size_t size, uint8_t* out) {
    std::lock_guard<std::mutex> hold(ZlibLock);
    z_stream z = ArenaStream(in, size);
    if (deflateInit(&z, PackLevel) != Z_OK) return 0;
    z.next_out = out;
    z.avail_out = uInt(SuspendFileMax - SuspendHeaderBytes);
    bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    size_t packed = z.total_out;
    deflateEnd(&z);
    return done ? packed : 0;
}

// True when in holds one whole zlib stream, nothing after it, of exactly want bytes.
static bool Unpack(const uint8_t* in, size_t size, uint8_t* out, size_t want) {
    std::lock_guard<std::mutex> hold(ZlibLock);
    z_stream z = ArenaStream(in, size);
    if (inflateInit(&z) != Z_OK) return false;
    z.next_out = out;
    z.avail_out = uInt(want);
    bool whole = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0 && z.avail_out == 0;
    inflateEnd(&z);
    return whole;
}

uint32_t ScoresMark(const GameGlobals& g) {
    return uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(g.HighScoreTable), sizeof g.HighScoreTable));
}

// A state as a suspend file into out, marked with mark; its size, 0 when it cannot be packed.
static size_t PackStateFile(const uint8_t* state, uint8_t* out, uint32_t mark) {
    size_t packed = Pack(state, StateBytes, out + SuspendHeaderBytes);
    if (!packed) return 0;
    memcpy(out, Magic, sizeof Magic);
    PutLe32(out + 8, SuspendVersion);
    PutLe32(out + 12, uint32_t(StateBytes));
    PutLe32(out + 16, uint32_t(packed));
    PutLe32(out + 20, mark);
    return SuspendHeaderBytes + packed;
}

void GatherRun(uint8_t* state) { GatherState(G, state); }

size_t PackRun(uint8_t* out) {
    GatherState(G, State);
    return PackStateFile(State, out, ScoresMark(G));
}

size_t PackState(const uint8_t* state, size_t size, uint32_t mark, uint8_t* out) {
    if (size == StateBytes) return PackStateFile(state, out, mark);
    size = size < StateBytes ? size : StateBytes;
    if (size) memcpy(State, state, size);
    memset(State + size, 0, StateBytes - size);
    return PackStateFile(State, out, mark);
}

// The state in a suspend file's bytes, unpacked into State, and its mark; nullptr, or what is
// wrong.
static const char* UnpackFile(const uint8_t* bytes, size_t size) {
    if (size < UnmarkedHeaderBytes) return "it is too short";
    if (memcmp(bytes, Magic, sizeof Magic)) return "it is no suspend file";
    const uint32_t version = GetLe32(bytes + 8);
    if ((version != SuspendVersion && version != UnmarkedVersion) ||
        GetLe32(bytes + 12) != StateBytes)
        return "it is from another version of the game";
    PendingMarked = version == SuspendVersion;
    const size_t header = PendingMarked ? SuspendHeaderBytes : UnmarkedHeaderBytes;
    if (size < header || GetLe32(bytes + 16) > size - header) return "it is cut short";
    PendingMark = PendingMarked ? GetLe32(bytes + 20) : 0;
    PendingStateSize = header + GetLe32(bytes + 16);
    if (!Unpack(bytes + header, GetLe32(bytes + 16), State, StateBytes)) return "it is damaged";
    return nullptr;
}

bool CheckRunBytes(const uint8_t* bytes, size_t size, const char** why) {
    PendingSize = 0;
    *why = size > WholeFileMax ? "it is too long" : UnpackFile(bytes, size);
    if (*why) return false;
    Pending = G;
    ScatterState(Pending);
    *why = ScreenInRun(Pending.ScreenState) ? StateFault(Pending) : "it holds no run in the game";
    if (*why) return false;
    memcpy(PendingFile, bytes, size);
    PendingSize = size;
    return true;
}

bool LoadRunFile(const std::string& path) {
    PendingSize = 0;
    ClearKilledSaves(path);
    FILE* file = OpenForReading(path.c_str());
    if (!file) {
        if (errno != ENOENT)
            fprintf(stderr, "murko: cannot read the suspended run %s: %s\n", path.c_str(),
                    ReadFailure(errno));
        return false;
    }
    size_t size = fread(FileBytes, 1, sizeof FileBytes, file);
    bool failed = ferror(file);
    fclose(file);
    const char* why = failed ? "it cannot be read" : nullptr;
    if (!why && CheckRunBytes(FileBytes, size, &why)) return true;
    fprintf(stderr, "murko: the suspended run %s is ignored: %s\n", path.c_str(), why);
    return false;
}

bool RunPending() { return PendingSize > 0; }

const uint8_t* PendingRunBytes(size_t* size) {
    *size = PendingSize ? PendingStateSize : 0;
    return PendingFile;
}

const uint8_t* PendingSessionBytes(size_t* size) {
    *size = PendingSize ? PendingSize - PendingStateSize : 0;
    return PendingFile + PendingStateSize;
}

bool TakeUpRun() {
    if (!PendingSize) return false;
    GatherState(Pending, State);
    ScatterState(G);
    PendingSize = 0;
    return PendingMarked && PendingMark != ScoresMark(G);
}

bool WriteRunFile(const std::string& path, const uint8_t* bytes, size_t size) {
    const char* step = SaveFileSafely(path, bytes, size);
    if (!step) return true;
    TellSaveFailure("murko: cannot %s the suspended run %s: %s\n", step, path.c_str(),
                    strerror(errno));
    return false;
}

void ForgetRunFile(const std::string& path) {
    ClearKilledSaves(path);
    if (remove(path.c_str()) != 0 && errno != ENOENT)
        fprintf(stderr, "murko: cannot remove the suspended run %s: %s\n", path.c_str(),
                strerror(errno));
}
