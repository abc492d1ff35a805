// The world table in SQLite: one file, write-ahead log, every commit synced to the disk.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ranking.h"
#include "server/schema.h"
#include "server/store.h"

// Passed to sqlite3_busy_timeout on every connection: a statement blocked by another connection's
// lock retries for up to 10 s before SQLITE_BUSY, which Status maps to StoreUnavailable.
constexpr int BusyWaitMs = 10000;  // how long a writer waits for another before giving up
// The watcher's polling period, so moderation committed by another process is seen within about
// 100 ms.
constexpr int WatchMs = 100;       // how often the watcher looks for another process's moderation

namespace {

// A prepared statement, finalized when it goes.
class Statement {
public:
    // A prepare failure is kept in code_, and every later Bind, Row and Run then does nothing.
    // This lets callers chain calls and check a single code at the end.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) code_ = Code();
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // Parameters are numbered in call order from 1. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // so the argument may be a temporary.
    Statement& Bind(const std::string& text) {
        if (code_ == SQLITE_OK)
            code_ = sqlite3_bind_text(statement_, ++bound_, text.data(), int(text.size()),
                                      SQLITE_TRANSIENT);
        return *this;
    }
    // int and int32 arguments, such as rules or score, widen to this overload and are bound as
    // 64-bit integers.
    Statement& Bind(int64_t value) {
        if (code_ == SQLITE_OK) code_ = sqlite3_bind_int64(statement_, ++bound_, value);
        return *this;
    }
    // Bound as a blob so the recording is stored byte for byte; Text reads blobs and text alike.
    Statement& BindBlob(const std::string& bytes) {
        if (code_ == SQLITE_OK)
            code_ = sqlite3_bind_blob(statement_, ++bound_, bytes.data(), int(bytes.size()),
                                      SQLITE_TRANSIENT);
        return *this;
    }
    bool Row() {  // the next row; false at the end or on an error (then Code tells)
        if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return false;
        int step = sqlite3_step(statement_);
        // SQLITE_DONE is folded into SQLITE_OK, so code() is OK after the last row. A failed step
        // takes the connection's extended code.
        code_ = step == SQLITE_DONE ? SQLITE_OK : step == SQLITE_ROW ? SQLITE_ROW : Code();
        return step == SQLITE_ROW;
    }
    int Run() {  // steps to the end; the result code
        // Also serves statements that return rows, discarding them; an error ends the loop with
        // code_ set.
        while (Row()) {}
        return code_;
    }
    int64_t Int(int column) { return sqlite3_column_int64(statement_, column); }
    // Read through sqlite3_column_blob so embedded zero bytes survive. A NULL or empty value has
    // no pointer and gives "".
    std::string Text(int column) {
        const void* bytes = sqlite3_column_blob(statement_, column);
        return bytes ? std::string(static_cast<const char*>(bytes),
                                   size_t(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }
    int code() const { return code_; }

private:
    // The extended code, such as SQLITE_CONSTRAINT_UNIQUE rather than plain SQLITE_CONSTRAINT,
    // which Status needs to tell a duplicate.
    int Code() const { return sqlite3_extended_errcode(db_); }
    sqlite3* db_;                        // its connection
    sqlite3_stmt* statement_ = nullptr;  // the statement
    int code_ = SQLITE_OK;               // the first error, or SQLITE_OK / SQLITE_ROW
    int bound_ = 0;                      // parameters bound so far
};

// Each call takes a pooled connection, runs one statement or one transaction on it and gives it
// back. The pool grows to the most calls made at once. The watcher thread keeps a connection of
// its own until the store ends.
class SqliteStore : public Store {
public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}
    // The watcher is joined before the pool is closed, because its thread uses this and has taken
    // a connection of its own.
    ~SqliteStore() override {
        ending_ = true;
        if (watcher_.joinable()) watcher_.join();
        for (sqlite3* db : idle_) sqlite3_close(db);
    }
    bool Open(std::string* error);
    StoreStatus TicketUsed(const std::string& ticket, TicketUse* use, std::string* why) override;
    StoreStatus RefuseTicket(const std::string& ticket, int64_t whenMs,
                             const std::string& why) override;
    StoreStatus AddRun(const NewRun& run, std::vector<Placing>* placings) override;
    StoreStatus Scores(const std::string& day, int64_t limit, int64_t offset,
                       std::vector<ScoreRow>* rows, int64_t* total) override;
    StoreStatus Recording(const std::string& id, std::string* text, std::string* removed) override;
    StoreStatus Ping() override;
    void WatchOthers(std::function<void(bool moderated)> changed) override;
    StoreStatus ListEntries(const std::string& name, const std::string& day, int64_t limit,
                            std::vector<ListedEntry>* entries) override;
    StoreStatus RemoveRun(const std::string& id, const std::string& why, const std::string& digest,
                          int64_t whenMs) override;
    StoreStatus RestoreRun(const std::string& id, int64_t whenMs) override;
    StoreStatus HideName(const std::string& name, int64_t whenMs) override;
    StoreStatus ReleaseName(const std::string& name, int64_t whenMs) override;
    StoreStatus RemovedDigest(const std::string& digest, std::string* why) override;
    bool Backup(const std::string& file, std::string* error) override;

private:
    template <typename Work>
    StoreStatus Write(const char* what, Work work);
    sqlite3* Take();
    void Give(sqlite3* db);
    StoreStatus Status(sqlite3* db, int code, const char* what);
    int Migrate(sqlite3* db, std::string* error);
    int InsertRun(sqlite3* db, const NewRun& run, std::vector<Placing>* placings);
    std::string path_;                 // the database file
    std::mutex mutex_;                 // guards idle_
    // Connections are opened without SQLite's mutex, so a connection belongs to one thread between
    // Take and Give.
    std::vector<sqlite3*> idle_;       // connections no thread is using
    std::thread watcher_;              // looks for moderation by other processes
    std::atomic<bool> ending_{false};  // the watcher should end
};

// A connection of the pool, or a new one; null when the file cannot be opened.
sqlite3* SqliteStore::Take() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            sqlite3* db = idle_.back();
            idle_.pop_back();
            return db;
        }
    }
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's per-connection lock; the pool hands each connection to one thread at
    // a time. CREATE lets the first start make the file.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // Every new connection gets the busy wait, a full sync at each commit, and foreign-key checks.
    // The last two are settings of each connection, and SQLite leaves foreign keys off unless told
    // otherwise.
    if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db, BusyWaitMs) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        fprintf(stderr, "murko-server: cannot open %s: %s\n", path_.c_str(),
                db ? sqlite3_errmsg(db) : "out of memory");
        // A handle that failed to open still needs closing, and sqlite3_close accepts null.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Null is ignored, so callers may give back whatever Take returned.
void SqliteStore::Give(sqlite3* db) {
    if (!db) return;
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(db);
}

// A failed call: busy, locked, full or unreadable is the database being away (try again later);
// anything else is told on stderr.
StoreStatus SqliteStore::Status(sqlite3* db, int code, const char* what) {
    if (code == SQLITE_OK || code == SQLITE_ROW) return StoreOk;
    // Compared on the extended code before the mask below, which would fold it into
    // SQLITE_CONSTRAINT and StoreFailed; only callers that pass extended codes get StoreDuplicate.
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        return StoreDuplicate;
    fprintf(stderr, "murko-server: %s: %s\n", what, db ? sqlite3_errstr(code) : "no connection");
    // The low byte is the primary code: SQLITE_IOERR_WRITE (778) masks to 10, SQLITE_IOERR, and
    // gives StoreUnavailable.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY: return StoreUnavailable;
        default: return StoreFailed;
    }
}

// Brings the schema to the newest version, in one write transaction.
int SqliteStore::Migrate(sqlite3* db, std::string* error) {
    // WAL, once set, stays on the file. BEGIN IMMEDIATE takes the write lock at once, so two
    // processes starting together migrate in turn, the second waiting up to BusyWaitMs.
    int code =
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int have = 0;
    {  // (finalized before the migrations: no statement may run while an index is dropped)
        Statement version(db, "PRAGMA user_version");
        // user_version holds the schema version; a new file reads 0.
        have = version.Row() ? int(version.Int(0)) : 0;
        if (code == SQLITE_OK) code = version.code() == SQLITE_ROW ? SQLITE_OK : version.code();
    }
    // A newer schema sets error and leaves code OK. The loop then stops, the transaction rolls
    // back, and the return value still reports failure through error.
    if (code == SQLITE_OK && have > MigrationCount) *error = NewerSchemaMessage(have);
    // Each migration is followed by its own version number, all inside the one transaction. For
    // example, have 2 of 5 runs entries 2, 3 and 4, ending at Migrations[4].version.
    for (int i = have; code == SQLITE_OK && error->empty() && i < MigrationCount; i++) {
        code = sqlite3_exec(db, Migrations[i].sqlite, nullptr, nullptr, nullptr);
        std::string set = "PRAGMA user_version = " + std::to_string(Migrations[i].version);
        if (code == SQLITE_OK) code = sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr);
    }
    // An SQLite failure gets the connection's message, unless error already holds one.
    if (code != SQLITE_OK && error->empty()) *error = sqlite3_errmsg(db);
    // Any failure rolls everything back, the version included, so the next start retries from the
    // same version.
    sqlite3_exec(db, error->empty() ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return error->empty() ? SQLITE_OK : SQLITE_ERROR;
}

bool SqliteStore::Open(std::string* error) {
    sqlite3* db = Take();
    if (!db) {
        *error = path_ + ": cannot open the database";
        return false;
    }
    std::string why;
    bool ok = Migrate(db, &why) == SQLITE_OK;
    if (!ok) *error = path_ + ": " + why;
    // The connection that migrated goes into the pool and serves later calls.
    Give(db);
    return ok;
}

StoreStatus SqliteStore::TicketUsed(const std::string& ticket, TicketUse* use, std::string* why) {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    // ?1 appears twice but is bound once, by the single Bind below; a stored run gives 1, a
    // refused ticket 2 with its words.
    Statement find(db,
                   "SELECT 1, '' FROM runs WHERE ticket = ?1 UNION ALL "
                   "SELECT 2, why FROM refused_tickets WHERE ticket = ?1 LIMIT 1");
    // Bind and Row chain: a failed bind makes Row false and leaves its code for Status.
    bool found = find.Bind(ticket).Row();
    *use = found ? TicketUse(find.Int(0)) : TicketUnused;
    *why = found ? find.Text(1) : "";
    StoreStatus status = Status(db, find.code(), "looking up a ticket");
    Give(db);
    return status;
}

StoreStatus SqliteStore::RefuseTicket(const std::string& ticket, int64_t whenMs,
                                      const std::string& why) {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    // OR IGNORE keeps the first refusal of a ticket and still reports success for later ones.
    Statement insert(
        db, "INSERT OR IGNORE INTO refused_tickets (ticket, refused, why) VALUES (?, ?, ?)");
    StoreStatus status =
        Status(db, insert.Bind(ticket).Bind(whenMs).Bind(why).Run(), "spending a ticket");
    Give(db);
    return status;
}

// The rank of the entry just inserted (seq) with its score in its table, and the table's size.
static int Place(sqlite3* db, const std::string& day, int32_t score, int64_t seq,
                 Placing* placing) {
    // Built on the first call from the query shared with PostgreSQL, with '?' marking parameters.
    static const std::string query = ForStore(PlaceQuery, '?');
    Statement rank(db, query.c_str());
    // Column 0 plus one is the rank, and column 1 the table's size. When no row comes back,
    // placing keeps the zeros it got from emplace_back.
    if (rank.Bind(day).Bind(score).Bind(seq).Row()) *placing = {rank.Int(0) + 1, rank.Int(1)};
    // A row read leaves SQLITE_ROW, which counts as success here; any other code is passed on.
    return rank.code() == SQLITE_ROW ? SQLITE_OK : rank.code();
}

// Whether another key than run's claimed name; a signed run claims the name when nobody has.
// SQLITE_CONSTRAINT_TRIGGER stands for "claimed by another" (no trigger of the schema raises it).
static int CheckClaim(sqlite3* db, const NewRun& run, const std::string& name) {
    if (name.empty()) return SQLITE_OK;  // an empty name is nobody's
    Statement claim(db,
                    "INSERT INTO name_claims (name, player_key, claimed) VALUES (lower(?), ?, ?) "
                    "ON CONFLICT (name) DO NOTHING");
    // Only a signed run inserts a claim. The first key to store a name owns it in every letter
    // case, since claims are kept lowercased.
    int code = run.playerKey.empty()
                   ? SQLITE_OK
                   : claim.Bind(name).Bind(run.playerKey).Bind(run.submittedMs).Run();
    Statement owner(db, "SELECT player_key FROM name_claims WHERE name = lower(?)");
    // The lookup runs after the insert, so this run's own new claim is found and matches its key.
    const bool claimed = code == SQLITE_OK && owner.Bind(name).Row();
    // Only a real error replaces code: ROW or OK from the lookup is not one.
    if (code == SQLITE_OK && owner.code() != SQLITE_ROW && owner.code() != SQLITE_OK)
        code = owner.code();
    // Another key's claim returns SQLITE_CONSTRAINT_TRIGGER, which AddRun turns into StoreClaimed.
    // An unsigned run passes only an unclaimed name, because no stored claim has an empty key.
    return claimed && owner.Text(0) != run.playerKey ? SQLITE_CONSTRAINT_TRIGGER : code;
}

int SqliteStore::InsertRun(sqlite3* db, const NewRun& run, std::vector<Placing>* placings) {
    // Every name is checked before the run is inserted, so a refused run inserts nothing. Claims
    // made for its earlier names are undone by AddRun's rollback.
    for (const ScoreEntry& e : run.entries) {
        const int code = CheckClaim(db, run, e.name);
        if (code != SQLITE_OK) return code;
    }
    Statement insert(db,
                     "INSERT INTO runs (id, ticket, seed, rules, day, submitted, recording, "
                     "player_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Binds follow the statement's column order. The seed widens to int64, so a value above 2^31
    // stays positive.
    int code = insert.Bind(run.id)
                   .Bind(run.ticket)
                   .Bind(int64_t(run.seed))
                   .Bind(run.rules)
                   .Bind(run.day)
                   .Bind(run.submittedMs)
                   .BindBlob(run.recording)
                   .Bind(run.playerKey)
                   .Run();
    // The loop condition stops at the first failure, including a failed insert of the run itself.
    for (size_t i = 0; code == SQLITE_OK && i < run.entries.size(); i++) {
        const ScoreEntry& e = run.entries[i];
        // Prepared once per entry. hidden is computed by the insert, so an entry under a hidden
        // name goes in hidden.
        Statement entry(db,
                        "INSERT INTO entries (run_id, place, name, score, level, frames, day, "
                        "submitted, hidden, signed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, EXISTS "
                        "(SELECT 1 FROM hidden_names WHERE name = lower(?3)), ?9)");
        code = entry.Bind(run.id)
                   .Bind(int64_t(i))
                   .Bind(e.name)
                   .Bind(e.score)
                   .Bind(e.level)
                   .Bind(e.frames)
                   .Bind(run.day)
                   .Bind(run.submittedMs)
                   .Bind(int64_t(!run.playerKey.empty()))
                   .Run();
        placings->emplace_back();
        // sqlite3_last_insert_rowid, read on this connection right after the entry's insert, is
        // taken as its seq for PlaceQuery; a placing is pushed for each entry attempted.
        if (code == SQLITE_OK)
            code = Place(db, run.day, e.score, sqlite3_last_insert_rowid(db), &placings->back());
    }
    return code;
}

StoreStatus SqliteStore::AddRun(const NewRun& run, std::vector<Placing>* placings) {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    placings->clear();
    // BEGIN IMMEDIATE takes the write lock before the claim checks, so two runs claiming one name
    // cannot both pass them.
    int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = InsertRun(db, run, placings);
    if (code == SQLITE_OK) code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Replaced by the extended code so that Status can tell a unique violation, such as a used
    // ticket, as StoreDuplicate. The claim marker is kept as it is.
    if (code != SQLITE_OK && code != SQLITE_CONSTRAINT_TRIGGER) code = sqlite3_extended_errcode(db);
    // Any failure rolls back the whole run: its claims, its row, and the entries made so far.
    if (code != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    StoreStatus status =
        code == SQLITE_CONSTRAINT_TRIGGER ? StoreClaimed : Status(db, code, "storing a run");
    Give(db);
    return status;
}

StoreStatus SqliteStore::Scores(const std::string& day, int64_t limit, int64_t offset,
                                std::vector<ScoreRow>* rows, int64_t* total) {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);  // the page and its count agree
    static const std::string pageQuery = ForStore(PageQuery, '?');
    static const std::string totalQuery = ForStore(TotalQuery, '?');
    Statement page(db, pageQuery.c_str());
    page.Bind(day).Bind(limit).Bind(offset);
    rows->clear();
    while (page.Row()) {
        // Columns: 0 run id, 1 name, 2 score, 3 level, 4 frames, 5 arrival, 6 signed.
        ScoreEntry e{page.Text(1), int32_t(page.Int(2)), int(page.Int(3)), page.Int(4)};
        // The rank is offset plus the row's position: offset 20 gives 21, 22 and so on.
        rows->push_back(
            {offset + int64_t(rows->size()) + 1, page.Text(0), e, page.Int(5), page.Int(6) != 0});
    }
    Statement count(db, totalQuery.c_str());
    *total = count.Bind(day).Row() ? count.Int(0) : 0;
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // page.code() is OK after its last row, so a page error wins; count.code() is SQLITE_ROW after
    // its one row, which Status treats as OK.
    int code = page.code() != SQLITE_OK ? page.code() : count.code();
    StoreStatus status = Status(db, code, "reading the table");
    Give(db);
    return status;
}

StoreStatus SqliteStore::Recording(const std::string& id, std::string* text, std::string* removed) {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    Statement find(db,
                   "SELECT recording, COALESCE(reason, '') FROM runs LEFT JOIN removed_runs "
                   "ON run_id = id WHERE id = ?");
    // Only the first row is read, since ids name one run each.
    bool found = find.Bind(id).Row();
    if (found) *text = find.Text(0);
    if (found) *removed = find.Text(1);
    StoreStatus status = Status(db, find.code(), "reading a recording");
    Give(db);
    // A missing id becomes StoreNotFound only when the lookup itself did not fail.
    return status == StoreOk && !found ? StoreNotFound : status;
}

StoreStatus SqliteStore::Ping() {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    // WHERE 0 reads no rows, yet the statement still needs a readable file holding the runs table.
    Statement one(db, "SELECT COUNT(*) FROM runs WHERE 0");
    // COUNT(*) still returns its single row; Run steps past it and leaves SQLITE_OK.
    one.Run();
    StoreStatus status = Status(db, one.code(), "checking the database");
    Give(db);
    return status;
}

// Runs work(db) in one write transaction; work returns an SQLite code (SQLITE_NOTFOUND: no such
// thing, rolled back).
template <typename Work>
StoreStatus SqliteStore::Write(const char* what, Work work) {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = work(db);
    if (code == SQLITE_OK) code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // SQLITE_NOTFOUND from work is a verdict, not an error, so it is kept; any other failure
    // becomes the connection's extended code.
    if (code != SQLITE_OK && code != SQLITE_NOTFOUND) code = sqlite3_extended_errcode(db);
    // The rollback also ends the transaction after a failed COMMIT, and after a not-found it
    // discards a change that was never made.
    if (code != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    StoreStatus status = code == SQLITE_NOTFOUND ? StoreNotFound : Status(db, code, what);
    Give(db);
    return status;
}

// Notes a moderator's act in the log (which other processes' watchers look at).
static int Log(sqlite3* db, int64_t whenMs, const char* what, const std::string& subject,
               const std::string& why) {
    // The log row commits with the act it records, so another process's watcher sees it only once
    // the act is in.
    Statement log(db,
                  "INSERT INTO moderation_log (done, what, subject, reason) VALUES (?, ?, ?, ?)");
    // what is wrapped in a string so that it reaches the text overload of Bind.
    return log.Bind(whenMs).Bind(std::string(what)).Bind(subject).Bind(why).Run();
}

StoreStatus SqliteStore::RemoveRun(const std::string& id, const std::string& why,
                                   const std::string& digest, int64_t whenMs) {
    return Write("removing a run", [&](sqlite3* db) {
        Statement keep(db,
                       "INSERT INTO removed_runs (run_id, digest, reason, removed) SELECT id, ?2, "
                       "?3, ?4 FROM runs WHERE id = ?1 ON CONFLICT (run_id) DO UPDATE SET "
                       "reason = excluded.reason");
        int code = keep.Bind(id).Bind(digest).Bind(why).Bind(whenMs).Run();
        // sqlite3_changes counts the rows of the last statement, an upsert's update included, so 0
        // means no run has this id.
        if (code == SQLITE_OK && sqlite3_changes(db) == 0) return int(SQLITE_NOTFOUND);
        // The entries are marked hidden, not deleted, so RestoreRun can bring them back.
        Statement hide(db, "UPDATE entries SET hidden = 1 WHERE run_id = ?");
        if (code == SQLITE_OK) code = hide.Bind(id).Run();
        return code == SQLITE_OK ? Log(db, whenMs, "remove", id, why) : code;
    });
}

StoreStatus SqliteStore::RestoreRun(const std::string& id, int64_t whenMs) {
    return Write("restoring a run", [&](sqlite3* db) {
        Statement drop(db, "DELETE FROM removed_runs WHERE run_id = ?");
        int code = drop.Bind(id).Run();
        // Nothing deleted means the run was not removed, which is reported as StoreNotFound.
        if (code == SQLITE_OK && sqlite3_changes(db) == 0) return int(SQLITE_NOTFOUND);
        // hidden is recomputed from hidden_names, so an entry whose name was hidden meanwhile
        // stays hidden.
        Statement show(db,
                       "UPDATE entries SET hidden = EXISTS (SELECT 1 FROM hidden_names WHERE "
                       "hidden_names.name = lower(entries.name)) WHERE run_id = ?");
        if (code == SQLITE_OK) code = show.Bind(id).Run();
        return code == SQLITE_OK ? Log(db, whenMs, "restore", id, "") : code;
    });
}

StoreStatus SqliteStore::HideName(const std::string& name, int64_t whenMs) {
    return Write("hiding a name", [&](sqlite3* db) {
        // Stored lowercased. OR IGNORE keeps the first time a name was hidden, while the act is
        // logged every time.
        Statement keep(db,
                       "INSERT OR IGNORE INTO hidden_names (name, hidden) VALUES (lower(?), ?)");
        int code = keep.Bind(name).Bind(whenMs).Run();
        // Matches in any case: hiding "ann" hides entries typed "Ann" or "ANN".
        Statement hide(db, "UPDATE entries SET hidden = 1 WHERE lower(name) = lower(?)");
        if (code == SQLITE_OK) code = hide.Bind(name).Run();
        return code == SQLITE_OK ? Log(db, whenMs, "hide-name", name, "") : code;
    });
}

StoreStatus SqliteStore::ReleaseName(const std::string& name, int64_t whenMs) {
    return Write("releasing a name", [&](sqlite3* db) {
        // Only the claim goes: the name's entries stay, and the next signed run using the name
        // claims it afresh.
        Statement drop(db, "DELETE FROM name_claims WHERE name = lower(?)");
        int code = drop.Bind(name).Run();
        if (code == SQLITE_OK && sqlite3_changes(db) == 0) return int(SQLITE_NOTFOUND);
        return code == SQLITE_OK ? Log(db, whenMs, "release-name", name, "") : code;
    });
}

StoreStatus SqliteStore::RemovedDigest(const std::string& digest, std::string* why) {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    // Gives the reason of the first removed run with this digest, or "" when none has it.
    Statement find(db, "SELECT reason FROM removed_runs WHERE digest = ? LIMIT 1");
    *why = find.Bind(digest).Row() ? find.Text(0) : "";
    StoreStatus status = Status(db, find.code(), "looking up a removed run");
    Give(db);
    return status;
}

StoreStatus SqliteStore::ListEntries(const std::string& name, const std::string& day, int64_t limit,
                                     std::vector<ListedEntry>* entries) {
    sqlite3* db = Take();
    if (!db) return StoreUnavailable;
    // An empty ?1 lists every name and '*' in ?2 every table, newest first by seq; the last column
    // tells whether the name itself is hidden.
    Statement list(db,
                   "SELECT e.run_id, e.name, e.score, e.level, e.frames, e.submitted, e.day, "
                   "COALESCE(r.reason, ''), EXISTS (SELECT 1 FROM hidden_names h WHERE h.name = "
                   "lower(e.name)) FROM entries e LEFT JOIN removed_runs r ON r.run_id = e.run_id "
                   "WHERE (?1 = '' OR lower(e.name) = lower(?1)) AND (?2 = '*' OR e.day = ?2) "
                   "ORDER BY e.seq DESC LIMIT ?3");
    list.Bind(name).Bind(day).Bind(limit);
    entries->clear();
    while (list.Row()) {
        ScoreEntry e{list.Text(1), int32_t(list.Int(2)), int(list.Int(3)), list.Int(4)};
        // Rank 0 marks the row as unranked; keySigned stays false, because the query does not read
        // the signed column.
        entries->push_back(
            {{0, list.Text(0), e, list.Int(5)}, list.Text(6), list.Text(7), list.Int(8) != 0});
    }
    StoreStatus status = Status(db, list.code(), "listing entries");
    Give(db);
    return status;
}

// Copies the database at from into to, page by page under one read lock.
static int CopyDatabase(sqlite3* from, sqlite3* to) {
    // When setup fails, SQLite reports why on the destination connection, so the code is read from
    // to.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return sqlite3_extended_errcode(to);
    // -1 copies every page in one step, so the source is read under a single lock and the copy is
    // consistent while servers write.
    int step = sqlite3_backup_step(backup, -1);
    int code = sqlite3_backup_finish(backup);
    // A step that did not finish reports its own code; otherwise finish's code decides.
    return step == SQLITE_DONE ? code : step;
}

bool SqliteStore::Backup(const std::string& file, std::string* error) {
    sqlite3* db = Take();
    sqlite3* copy = nullptr;
    // The copy is written beside the target and renamed over it only on success, so a failed copy
    // never replaces file.
    const std::string part = file + ".part";
    // A .part file left by an earlier failed try is removed first.
    std::remove(part.c_str());
    // With no connection from the pool, the call fails as SQLITE_CANTOPEN; otherwise sqlite3_open
    // creates the .part file.
    int code = db ? sqlite3_open(part.c_str(), &copy) : SQLITE_CANTOPEN;
    if (code == SQLITE_OK) code = CopyDatabase(db, copy);
    if (code == SQLITE_OK)  // a backup is one file: no write-ahead log beside it
        code = sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) *error = part + ": " + sqlite3_errstr(code);
    sqlite3_close(copy);
    // The pooled connection goes back before the rename, and Give ignores a null one.
    Give(db);
    if (code == SQLITE_OK && std::rename(part.c_str(), file.c_str()) != 0)
        *error = file + ": cannot be written";
    // On any failure the .part file is removed, so only a finished backup keeps a file.
    if (!error->empty()) std::remove(part.c_str());
    return error->empty();
}

// Every WatchMs: when the file changed (data_version), whether the moderation log grew.
void SqliteStore::WatchOthers(std::function<void(bool moderated)> changed) {
    // The thread captures this and a copy of changed; the destructor joins it before the pool is
    // closed.
    watcher_ = std::thread([this, changed] {
        // A connection taken for the watcher's whole life; when the loop ends it is closed, not
        // given back to the pool.
        sqlite3* db = Take();
        // -1 means not read yet: the first pass records the log's size without reporting a change.
        int64_t version = -1, logged = -1;
        while (db && !ending_) {
            Statement data(db, "PRAGMA data_version");
            // data_version changes when another connection commits to the file. A failed read
            // keeps the old value, so that pass does nothing.
            const int64_t now = data.Row() ? data.Int(0) : version;
            if (now != version) {
                Statement last(db, "SELECT COALESCE(MAX(seq), 0) FROM moderation_log");
                const int64_t seq = last.Row() ? last.Int(0) : logged;
                // Only a change in the log is reported, and always as moderated: a log at 7 that
                // reads 8 calls changed(true). Runs stored by other processes are not reported.
                if (logged >= 0 && seq != logged) changed(true);
                logged = seq;
                version = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(WatchMs));
        }
        sqlite3_close(db);
    });
}

}  // namespace

bool RestoreSqlite(const std::string& path, const std::string& file, std::string* error) {
    sqlite3 *from = nullptr, *to = nullptr;
    // The backup file is opened read-only and is never changed.
    int code = sqlite3_open_v2(file.c_str(), &from, SQLITE_OPEN_READONLY, nullptr);
    int64_t schema = 0;
    bool sound = false;
    {
        Statement version(from, "PRAGMA user_version");
        schema = version.Row() ? version.Int(0) : 0;
        Statement check(from, "PRAGMA quick_check");
        // The file passes only if quick_check's first row is exactly "ok"; its version must lie
        // between 1 and MigrationCount.
        sound = check.Row() && check.Text(0) == "ok";
    }
    if (code != SQLITE_OK || schema < 1 || schema > MigrationCount || !sound)
        *error = file + ": not a world table this server can read";
    // The live file is opened only after the backup passes.
    if (error->empty()) code = sqlite3_open(path.c_str(), &to);
    // The copy replaces every page of the live database, schema version included; an older version
    // is migrated at the next open.
    if (error->empty() && code == SQLITE_OK) code = CopyDatabase(from, to);
    if (error->empty() && code != SQLITE_OK) *error = path + ": " + sqlite3_errstr(code);
    sqlite3_close(to);
    sqlite3_close(from);
    return error->empty();
}

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* error) {
    auto store = std::make_unique<SqliteStore>(path);
    // "sqlite:" with nothing after it leaves an empty path, which is refused before anything is
    // opened.
    if (path.empty()) {
        *error = "sqlite: names no file";
        return nullptr;
    }
    // On a failed Open the store is destroyed, and its destructor closes the connection Open
    // pooled.
    if (!store->Open(error)) return nullptr;
    return store;
}
