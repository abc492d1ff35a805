// The score file "Mhighscore.dat": read over the table at start-up, saved after a name entry so
// that no crash or full disk ever leaves a torn file, and merged when two games share it.
#include "screens/score_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/bytes.h"
#include "core/files.h"
#include "core/globals.h"
#include "screens/high_scores.h"

constexpr size_t RecordBytes = sizeof(HighScoreEntry);  // one record of the file

// --- The file: a byte image of the table, ten records, little-endian ---

static void TableToBytes(const HighScoreEntry* table, uint8_t* bytes) {
    for (int i = 0; i < HighScoreEntries; i++) {
        uint8_t* record = bytes + i * RecordBytes;
        memcpy(record, table[i].name, NameField);
        PutLe32(record + 12, uint32_t(table[i].score));
        PutLe32(record + 16, uint32_t(table[i].reserved));
    }
}

static void BytesToTable(const uint8_t* bytes, HighScoreEntry* table) {
    for (int i = 0; i < HighScoreEntries; i++) {
        const uint8_t* record = bytes + i * RecordBytes;
        memcpy(table[i].name, record, NameField);
        table[i].score = int32_t(GetLe32(record + 12));
        table[i].reserved = int32_t(GetLe32(record + 16));
    }
}

static std::string ScoreFilePath() { return G.ScoreFolder + ScoreFileName; }

// Reads as many bytes of "Mhighscore.dat" as it holds over the table, as they are (a name without
// its end mark stays so; the screen never reads past the field). A missing file keeps the
// defaults and is not created here. What killed saves left beside it goes first.
void LoadHighScores() {
    std::string path = ScoreFilePath();
    ClearKilledSaves(path);
    FILE* file = OpenForReading(path.c_str());
    if (!file) {
        if (errno != ENOENT)
            fprintf(stderr, "murko: cannot open high scores %s (%s)\n", path.c_str(),
                    ReadFailure(errno));
        return;
    }
    uint8_t bytes[HighScoreFileBytes];
    TableToBytes(G.HighScoreTable, bytes);
    fread(bytes, 1, sizeof bytes, file);
    if (ferror(file))
        fprintf(stderr, "murko: cannot read high scores %s (%s)\n", path.c_str(), strerror(errno));
    fclose(file);
    BytesToTable(bytes, G.HighScoreTable);
}

// Writes the table to a temporary file beside "Mhighscore.dat" (or beside the file a link of the
// player's names), flushes it and renames it over the old file, so a crash, a kill or a full disk
// leaves the old file whole. A failure is told on stderr; the table in memory keeps its entries
// and the game goes on.
void SaveHighScores() {
    uint8_t bytes[HighScoreFileBytes];
    TableToBytes(G.HighScoreTable, bytes);
    std::string path = ScoreFilePath();
    const char* step = SaveFileSafely(path, bytes, sizeof bytes);
    if (!step) return;
    TellSaveFailure(
        "murko: cannot %s high scores %s (%s); the new entry is kept only until the game ends\n",
        step, path.c_str(), strerror(errno));
}

// --- Two games' files merged ---

// A file's bytes as LoadHighScores takes them: as many as it holds over the default table.
static void ReadScoreBytes(const uint8_t* bytes, size_t size, HighScoreEntry* table) {
    uint8_t image[HighScoreFileBytes];
    FillDefaultHighScores(table);
    TableToBytes(table, image);
    memcpy(image, bytes, size < sizeof image ? size : sizeof image);
    BytesToTable(image, table);
}

// Whether a row of base, not yet matched, holds the same 20 bytes as entry; it is matched now.
static bool MatchRow(const HighScoreEntry* base, bool* matched, const HighScoreEntry& entry) {
    for (int i = 0; i < HighScoreEntries; i++) {
        if (matched[i] || memcmp(&base[i], &entry, sizeof entry) != 0) continue;
        matched[i] = true;
        return true;
    }
    return false;
}

void MergeHighScoreFiles(const uint8_t* ours, size_t oursSize, const uint8_t* base, size_t baseSize,
                         const uint8_t* theirs, size_t theirsSize, uint8_t* out) {
    HighScoreEntry own[HighScoreEntries], known[HighScoreEntries], merged[HighScoreEntries];
    ReadScoreBytes(ours, oursSize, own);
    ReadScoreBytes(base, baseSize, known);
    ReadScoreBytes(theirs, theirsSize, merged);
    bool matched[HighScoreEntries] = {};
    for (const HighScoreEntry& entry : own) {
        if (MatchRow(known, matched, entry)) continue;
        int at = MakeRoomForScore(merged, entry.score);
        if (at < HighScoreEntries) merged[at] = entry;
    }
    TableToBytes(merged, out);
}
