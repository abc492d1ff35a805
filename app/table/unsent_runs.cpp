// Runs not yet answered by the world table, each kept in a file of its own beside the score file:
//   murko-pending 1 ORDER      (ORDER: a 21st run takes the place of the lowest)
//   server URL
//   ticket T
//   ...                        the recording, as it is sent
#include "app/table/unsent_runs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/keeping/script.h"
#include "core/files.h"
#include "core/globals.h"

constexpr char UnsentWord[] = "murko-pending 1";  // an unsent run file's first word and version
constexpr size_t HeadBytesMax = 2048;             // room for the three lines before the recording

std::string UnsentRunName(int slot) {
    char name[32];
    snprintf(name, sizeof name, "Mpending%02d.rec", slot + 1);
    return name;
}

static std::string SlotPath(int slot) { return G.ScoreFolder + UnsentRunName(slot); }

// The first bytes (at most limit) of the file in slot; "" when there is none or it cannot be read.
static std::string ReadSlot(int slot, size_t limit) {
    std::string path = SlotPath(slot), bytes;
    ClearKilledSaves(path);
    FILE* file = OpenForReading(path.c_str());
    if (!file) return "";
    bytes.resize(limit);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), file));
    if (ferror(file)) bytes.clear();
    fclose(file);
    return bytes;
}

// The order on an unsent run file's first line; 0 when it is no such line.
static long OrderOf(const std::string& head) {
    size_t word = strlen(UnsentWord);
    if (head.size() <= word || head.compare(0, word, UnsentWord) || head[word] != ' ') return 0;
    long order = strtol(head.c_str() + word + 1, nullptr, 10);
    return order > 0 ? order : 0;
}

static long SlotOrder(int slot) { return OrderOf(ReadSlot(slot, 64)); }

int SaveUnsentRun(const char* server, const char* ticket, const char* text, size_t size) {
    int slot = 0;
    long orders[UnsentRunSlots], newest = 0;
    for (int i = 0; i < UnsentRunSlots; i++) {
        orders[i] = SlotOrder(i);
        newest = orders[i] > newest ? orders[i] : newest;
        if (orders[i] < orders[slot]) slot = i;
    }
    std::string file = std::string(UnsentWord) + " " + std::to_string(newest + 1) + "\nserver " +
                       server + "\nticket " + ticket + "\n";
    file.append(text, size);
    std::string path = SlotPath(slot);
    const char* step = SaveFileSafely(path, file.data(), file.size());
    if (!step) return slot;
    TellSaveFailure("murko: cannot %s the unsent run %s: %s\n", step, path.c_str(),
                    strerror(errno));
    return -1;
}

static void RemoveSlot(int slot) {
    std::string path = SlotPath(slot);
    ClearKilledSaves(path);
    if (remove(path.c_str()) != 0 && errno != ENOENT)
        fprintf(stderr, "murko: cannot remove %s: %s\n", path.c_str(), strerror(errno));
}

// One "NAME VALUE" line of the file at *at into value; false when it is not there.
static bool HeadLine(const std::string& file, size_t* at, const char* name, std::string* value) {
    size_t end = file.find('\n', *at), word = strlen(name);
    if (end == file.npos || file.compare(*at, word, name) || file[*at + word] != ' ') return false;
    *value = file.substr(*at + word + 1, end - *at - word - 1);
    *at = end + 1;
    return true;
}

bool UnsentRunText(std::string* text, std::string* server, std::string* ticket) {
    size_t at = 0;
    std::string order;
    if (!(HeadLine(*text, &at, UnsentWord, &order) && OrderOf(*text) > 0 &&
          HeadLine(*text, &at, "server", server) && HeadLine(*text, &at, "ticket", ticket)))
        return false;
    text->erase(0, at);
    return true;
}

bool ReadUnsentRun(int slot, std::string* server, std::string* ticket, std::string* text) {
    std::string file = ReadSlot(slot, HeadBytesMax + RecordingSentMax + 1);
    if (file.empty()) return false;
    if (UnsentRunText(&file, server, ticket) && file.size() <= RecordingSentMax) {
        *text = std::move(file);
        return true;
    }
    fprintf(stderr, "murko: %s holds no run that can be sent: it is removed\n",
            SlotPath(slot).c_str());
    RemoveSlot(slot);
    return false;
}

void ForgetUnsentRun(int slot, const char* ticket) {
    std::string head = ReadSlot(slot, HeadBytesMax), order, server, kept;
    size_t at = 0;
    if (HeadLine(head, &at, UnsentWord, &order) && HeadLine(head, &at, "server", &server) &&
        HeadLine(head, &at, "ticket", &kept) && kept == ticket)
        RemoveSlot(slot);
}
