// murko-server admin: list, remove, restore, hide-name and release-name on either database, while
// servers run (they learn of it from the database at once); backup and restore-from of SQLite.
#include "server/admin.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "server/api.h"
#include "server/store.h"
#include "server/ticket.h"

// A run's id as OnStore accepts it: exactly this many characters, each 0-9 or lowercase a-f, so an
// id in capitals is turned away.
constexpr size_t RunIdLength = 16;  // hex digits of a run's id

// Gives the path after a leading "sqlite:" and an empty string for any other database text:
// "sqlite:scores.db" gives "scores.db". Callers treat empty as not SQLite, so a bare "sqlite:"
// counts as another database.
std::string SqliteFile(const std::string& database) {
    return database.rfind("sqlite:", 0) == 0 ? database.substr(7) : "";
}

// Only a SQLite database is locked; any other passes at once. The flock on the ".lock" file beside
// it never waits: false when the file cannot be opened or another process holds a lock that
// clashes. The descriptor is never closed, so the lock lasts until the process exits.
bool LockTable(const std::string& database, bool exclusive) {
    const std::string file = SqliteFile(database);
    if (file.empty()) return true;
    const int fd = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return fd >= 0 && flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;  // held till exit
}

// Prints one line on stderr and hands back the exit code: 1 by default, 2 where the command line
// itself was wrong.
static int Told(const std::string& what, int code = 1) {
    fprintf(stderr, "murko-server: %s\n", what.c_str());
    return code;
}

// A store call's failure in words.
static int StoreFailure(StoreStatus status, const std::string& what) {
    // StoreNotFound prints the caller's words; StoreUnavailable and any other failure print words
    // of their own. Each returns 1.
    return Told(status == StoreNotFound      ? what
                : status == StoreUnavailable ? "the database is away or busy; try again"
                                             : "the database failed; the lines above say how");
}

// An empty --daily lists every table, "world" the table named by the empty string, and a date that
// day's table by its text. ParseDay only checks the date here.
static int List(Store& store, const ServerOptions& o) {
    int32_t day = 0;
    if (!o.daily.empty() && o.daily != "world" && !ParseDay(o.daily, &day))
        return Told("--daily is a date, YYYY-MM-DD, or world", 2);
    std::vector<ListedEntry> entries;
    const std::string table = o.daily.empty() ? EveryTable : o.daily == "world" ? "" : o.daily;
    StoreStatus status = store.ListEntries(o.name, table, o.limit, &entries);
    if (status != StoreOk) return StoreFailure(status, "");
    printf("run\ttable\tsubmitted\tscore\tlevel\tname\tstate\n");
    for (const ListedEntry& e : entries) {
        // A removed run shows its removal reason even when its name is also hidden.
        const std::string state = !e.removed.empty() ? "removed: " + e.removed
                                  : e.nameHidden     ? "name hidden"
                                                     : "shown";
        // One tab-separated line a run under the header above; an empty day prints as world.
        printf("%s\t%s\t%s\t%d\t%d\t%s\t%s\n", e.row.id.c_str(),
               e.day.empty() ? "world" : e.day.c_str(), TimeText(e.row.submittedMs).c_str(),
               e.row.entry.score, e.row.entry.level, e.row.entry.name.c_str(), state.c_str());
    }
    return 0;
}

// The reason is required before the store is touched. The recording is read first, so an unknown
// id is reported before any digest work, and its digest goes to RemoveRun with the reason.
static int Remove(Store& store, const std::string& id, const std::string& reason) {
    if (reason.empty()) return Told("admin remove needs --reason WORDS, kept with the run", 2);
    std::string text, removed, digest;
    StoreStatus status = store.Recording(id, &text, &removed);
    if (status != StoreOk) return StoreFailure(status, "no run has the id " + id);
    if (!RecordingDigest(text, &digest)) return Told("run " + id + "'s recording is unreadable");
    status = store.RemoveRun(id, reason, digest, NowMs());
    if (status != StoreOk) return StoreFailure(status, "no run has the id " + id);
    printf("run %s is off every table: %s\n", id.c_str(), reason.c_str());
    return 0;
}

// The commands that work on an open store.
static int OnStore(Store& store, const ServerOptions& o, const std::string& command,
                   const std::string& word) {
    // Checked up front because remove and restore both need a well-formed id before they reach the
    // store.
    const bool runId = word.size() == RunIdLength &&
                       word.find_first_not_of("0123456789abcdef") == std::string::npos;
    // list reads no word: RunAdmin has already refused one.
    if (command == "list") return List(store, o);
    if ((command == "remove" || command == "restore") && !runId)
        return Told("admin " + command + " takes a run's id, 16 hex digits", 2);
    if (command == "remove") return Remove(store, word, o.reason);
    if (command == "restore") {
        StoreStatus status = store.RestoreRun(word, NowMs());
        if (status != StoreOk) return StoreFailure(status, "no removed run has the id " + word);
        printf("run %s is back on its table\n", word.c_str());
        return 0;
    }
    if (command == "hide-name") {
        if (word.empty()) return Told("admin hide-name takes a name", 2);
        StoreStatus status = store.HideName(word, NowMs());
        if (status != StoreOk) return StoreFailure(status, "");
        printf("the name \"%s\" is hidden, in any case\n", word.c_str());
        return 0;
    }
    if (command == "release-name") {
        if (word.empty()) return Told("admin release-name takes a name", 2);
        StoreStatus status = store.ReleaseName(word, NowMs());
        if (status != StoreOk) return StoreFailure(status, "no key claims the name " + word);
        printf("the name \"%s\" is free: the next signed run under it claims it\n", word.c_str());
        return 0;
    }
    // Only backup gets here: RunAdmin lets through known commands alone, and RunCommand takes
    // restore-from before a store is opened.
    std::string error;
    if (!store.Backup(word, &error)) return Told(error);
    printf("the table is copied to %s\n", word.c_str());
    return 0;
}

// Works on the SQLite file alone; the exclusive lock is held through the restore and fails while
// any other process holds the .lock file, with either kind of lock.
static int RestoreFrom(const ServerOptions& o, const std::string& file) {
    const std::string path = SqliteFile(o.database);
    if (path.empty()) return Told("a PostgreSQL database is restored by pg_restore", 2);
    if (!LockTable(o.database, true))
        return Told("a server appears to be running on " + path + " (it holds " + path +
                    ".lock): stop it first");
    std::string error;
    if (!RestoreSqlite(path, file, &error)) return Told(error);
    printf("%s now holds the table of %s\n", path.c_str(), file.c_str());
    return 0;
}

// Only when running as root on a SQLite file whose folder belongs to another user: the database,
// its -wal, -shm and -journal files and .lock, where each is a regular file owned by root, pass to
// the folder's owner and group. For "scores.db" the folder is ".", for "/srv/scores.db" it is
// "/srv/". lstat leaves symbolic links alone, and a failed chown is only reported.
void GiveToService(const std::string& database) {
    const std::string file = SqliteFile(database);
    struct stat folder;
    const size_t slash = file.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    if (file.empty() || geteuid() != 0 || stat(parent.c_str(), &folder) != 0 || folder.st_uid == 0)
        return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
        struct stat made;
        const std::string name = file + suffix;
        if (lstat(name.c_str(), &made) == 0 && S_ISREG(made.st_mode) && made.st_uid == 0 &&
            chown(name.c_str(), folder.st_uid, folder.st_gid) != 0)
            fprintf(stderr, "murko-server: cannot give %s to the server's user\n", name.c_str());
    }
}

// The command, on the store or on the SQLite file.
static int RunCommand(const ServerOptions& o, const std::string& command, const std::string& word) {
    // restore-from is taken first, so it never opens a store on the file it replaces.
    if (command == "restore-from") return RestoreFrom(o, word);
    std::string error;
    std::unique_ptr<Store> store = OpenStore(o.database, &error);
    if (!store) return Told(error);
    return OnStore(*store, o, command, word);
}

// o.admin holds the word admin, then the command, then its one word: list must come alone (two
// entries), every other command with its word (three). GiveToService follows every command run,
// failed or not, but not a usage error.
int RunAdmin(const ServerOptions& o) {
    const std::string command = o.admin.size() > 1 ? o.admin[1] : "";
    const std::string word = o.admin.size() > 2 ? o.admin[2] : "";
    const bool takesWord = command != "list";
    const bool known = command == "list" || command == "remove" || command == "restore" ||
                       command == "hide-name" || command == "release-name" || command == "backup" ||
                       command == "restore-from";
    if (!known || o.admin.size() != (takesWord ? 3u : 2u))
        return Told(
            "admin takes list, remove RUN-ID, restore RUN-ID, hide-name NAME, release-name "
            "NAME, backup FILE or restore-from FILE (murko-server --help)",
            2);
    const int code = RunCommand(o, command, word);
    GiveToService(o.database);
    return code;
}
