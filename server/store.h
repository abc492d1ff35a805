// The world table's storage: one small interface, kept in SQLite or in PostgreSQL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A name entered in a run, and what went into the table with it.
struct ScoreEntry {
    std::string name;    // as typed, at most 10 printable characters
    int32_t score = 0;   // the score the replay inserted with it
    int level = 0;       // the level reached, from 1
    int64_t frames = 0;  // the frame it was entered in
};

// A proven run, as it is stored: its recording and the names it entered.
struct NewRun {
    std::string id;                   // its public id: 16 hex digits
    std::string ticket;               // its ticket's signature in hex: one ticket, one run
    uint32_t seed = 0;                // the ticket's seed
    int rules = 0;                    // the rules it was played by
    std::string day;                  // "YYYY-MM-DD" for a daily run, "" for the world table
    int64_t submittedMs = 0;          // when it came in
    std::string recording;            // the body as it was received
    std::vector<ScoreEntry> entries;  // in the order they were entered
    std::string playerKey;            // the key that signed it, in hex; "" for an unsigned run
};

// One line of a table.
struct ScoreRow {
    int64_t rank = 0;         // 1 for the best; equal scores in the order they came
    std::string id;           // the run it came from
    ScoreEntry entry;         // name, score, level, frames
    int64_t submittedMs = 0;  // when the run came in
    bool keySigned = false;   // its run was signed by a player's key
};

// Where an entry of a new run stands in its table.
struct Placing {
    int64_t rank = 0;   // its rank
    int64_t total = 0;  // entries in the table, its own included
};

// A line of the moderators' list: an entry of any table, and what hides it.
struct ListedEntry {
    ScoreRow row;         // its run, name, score, level, frames and arrival (rank 0: not ranked)
    std::string day;      // its table: "" the world table, else a day's
    std::string removed;  // why its run was removed, "" while it stands
    bool nameHidden = false;  // its name is hidden
};

constexpr char EveryTable[] = "*";  // the day that lists the entries of every table

// What a storage call came to.
enum StoreStatus {
    StoreOk,           // done
    StoreDuplicate,    // the run's ticket was used before
    StoreClaimed,      // a name of the run belongs to another player's key
    StoreNotFound,     // no such run
    StoreUnavailable,  // the database is away or busy: try again later (503)
    StoreFailed,       // anything else (500); told on stderr
};

// What became of a ticket (the numbers are the stores' own).
enum TicketUse {
    TicketUnused = 0,   // no run of it came to a verdict: it may be redeemed
    TicketStored = 1,   // its run is in the table
    TicketRefused = 2,  // its run's replay refused it, for the words kept with it
};

// The interface both databases keep. Every method may be called from many threads at once.
class Store {
public:
    virtual ~Store() = default;
    // What became of the ticket; why gets the words of its refusal.
    virtual StoreStatus TicketUsed(const std::string& ticket, TicketUse* use, std::string* why) = 0;
    // Spends the ticket of a run its replay refused, keeping why (the first refusal stays).
    virtual StoreStatus RefuseTicket(const std::string& ticket, int64_t whenMs,
                                     const std::string& why) = 0;
    // Stores the run and its entries in one transaction; one placing an entry. A name another
    // key claimed refuses the whole run (StoreClaimed); a signed run claims its unclaimed names.
    virtual StoreStatus AddRun(const NewRun& run, std::vector<Placing>* placings) = 0;
    // A page of a table ("" the world table, else a day's), best first, and its size.
    virtual StoreStatus Scores(const std::string& day, int64_t limit, int64_t offset,
                               std::vector<ScoreRow>* rows, int64_t* total) = 0;
    // A run's recording; removed gets why it was taken down ("" while it stands).
    virtual StoreStatus Recording(const std::string& id, std::string* text,
                                  std::string* removed) = 0;
    virtual StoreStatus Ping() = 0;  // the database answers
    // Calls changed (from a thread of its own) whenever another server may have stored a run
    // (false), and whenever a run was removed or restored or a name hidden, or it cannot tell
    // (true). SQLite has this server as its only writer of runs: it tells moderation alone.
    virtual void WatchOthers(std::function<void(bool moderated)> changed) = 0;

    // --- Moderation ---
    // The newest entries (at most limit) of name ("" any) in day's table (EveryTable: all).
    virtual StoreStatus ListEntries(const std::string& name, const std::string& day, int64_t limit,
                                    std::vector<ListedEntry>* entries) = 0;
    // Takes run id off every table, keeping its recording with why; digest is its input's
    // (RunDigest), refused when sent again. StoreNotFound for no such run.
    virtual StoreStatus RemoveRun(const std::string& id, const std::string& why,
                                  const std::string& digest, int64_t whenMs) = 0;
    virtual StoreStatus RestoreRun(const std::string& id, int64_t whenMs) = 0;  // NotFound: none
    virtual StoreStatus HideName(const std::string& name, int64_t whenMs) = 0;  // any case
    // Frees a name (any case) claimed by a key; StoreNotFound when none claimed it.
    virtual StoreStatus ReleaseName(const std::string& name, int64_t whenMs) = 0;
    // Why a run of this digest was removed; "" when none was.
    virtual StoreStatus RemovedDigest(const std::string& digest, std::string* why) = 0;
    // A consistent copy of the database into file, while servers use it; false (told) when the
    // database cannot be copied so (PostgreSQL: pg_dump does it).
    virtual bool Backup(const std::string& file, std::string* error) = 0;
};

// Opens "sqlite:PATH" or "postgresql://..." (also "postgres://"), creating or migrating the
// schema; null with a message when it cannot.
std::unique_ptr<Store> OpenStore(const std::string& url, std::string* error);
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* error);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* error);
// Puts the SQLite table of file in place of the one at path (no server may use it meanwhile).
bool RestoreSqlite(const std::string& path, const std::string& file, std::string* error);
