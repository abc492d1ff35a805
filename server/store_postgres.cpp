// The world table in PostgreSQL (libpqxx): many servers on one database; a connection lost is
// made again at the next request, so a database that comes back needs no restart.
#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ranking.h"
#include "server/schema.h"
#include "server/store.h"

// Every server passes this same key to pg_advisory_xact_lock in Open, so two servers starting on
// one database migrate one after the other; the lock ends with the migration's transaction.
constexpr long SchemaLockKey = 0x6d75726b6f;     // advisory lock held while the schema is migrated
// AddRun sends a bare NOTIFY on this channel and Log sends one with a payload; Watch listens on it
// through RunsNotice, on every server sharing the database.
constexpr char RunsChannel[] = "murko_runs";     // notified by every run stored
// RunsNotice reports moderated only when the payload equals this text exactly; a bare NOTIFY
// arrives with an empty payload and is reported as false.
constexpr char ModeratedNotice[] = "moderated";  // ... and by moderation, with this payload
// Watch sleeps in 50 ms steps up to this total, checking ending_ at each step, so a closing store
// never waits out the whole pause.
constexpr int WatchRetryMs = 500;                // a lost watch is made again this often

namespace {

// Each call borrows a pooled connection through With and runs one transaction on it; the watcher
// thread keeps a connection of its own. OpenPostgresStore calls Open once before anyone else sees
// the store, and the destructor stops the watcher.
class PostgresStore : public Store {
public:
    explicit PostgresStore(std::string url) : url_(std::move(url)) {}
    ~PostgresStore() override;
    // Migrates the schema; any failure leaves a message in error and the store is not handed out.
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
    void Watch(const std::function<void(bool)>& changed);
    template <typename Work>
    StoreStatus With(const char* what, Work work);
    // Every new connection, pooled or the watcher's, is made from it; it may hold a password, so
    // no message here repeats it.
    std::string url_;                                      // the connection URL
    std::mutex mutex_;                                     // guards idle_
    // Grows by one whenever a thread finds it empty and opens a connection, so its size follows
    // the most calls at once; a connection found closed after use is dropped rather than returned.
    std::vector<std::unique_ptr<pqxx::connection>> idle_;  // connections no thread is using
    std::thread watcher_;                                  // listens for the runs others store
    // Set only by the destructor; Watch sees it within one 200 ms wait for notices or one 50 ms
    // retry sleep.
    std::atomic<bool> ending_{false};                      // the watcher should end
};

// Calls its function at every notice on its channel.
class RunsNotice : public pqxx::notification_receiver {
public:
    // Registering the receiver with the connection makes libpqxx LISTEN on RunsChannel; notices
    // are delivered when that connection's await_notification runs.
    RunsNotice(pqxx::connection_base& c, std::function<void(bool)> changed)
        : pqxx::notification_receiver(c, RunsChannel), changed_(std::move(changed)) {}
    // The second argument, the notifying backend's process id, is not used: every notice is
    // handled the same way.
    void operator()(const std::string& payload, int) override {
        changed_(payload == ModeratedNotice);
    }

private:
    std::function<void(bool)> changed_;  // what a notice calls
};

// SQLSTATE classes of a database that is away for now: connection exceptions (08), operator
// intervention (57: shutting down, starting up), insufficient resources (53).
bool Transient(const std::string& state) {
    // rfind at position 0 tests the prefix: "08006" and "57P01" count as transient, while "23505"
    // or "42601" do not.
    return state.rfind("08", 0) == 0 || state.rfind("57", 0) == 0 || state.rfind("53", 0) == 0;
}

// Runs work(connection) on a pooled connection; a connection that broke is dropped, and a lost
// database is StoreUnavailable until it answers again.
template <typename Work>
StoreStatus PostgresStore::With(const char* what, Work work) {
    // Stays empty when the pool has no idle connection; one is then opened inside the try, so a
    // failed connect is caught and reported like any other database failure.
    std::unique_ptr<pqxx::connection> c;
    {
        // The lock covers only the pool swap, never the database work, so threads wait on each
        // other just for the push or pop.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            c = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    StoreStatus status = StoreOk;
    try {
        // A connection that cannot be made throws broken_connection, which gives StoreUnavailable
        // below.
        if (!c) c = std::make_unique<pqxx::connection>(url_);
        status = work(*c);
    } catch (const pqxx::unique_violation&) {
        status = StoreDuplicate;
    } catch (const pqxx::broken_connection& e) {
        fprintf(stderr, "murko-server: %s: the database is away: %s", what, e.what());
        c.reset();
        return StoreUnavailable;
    } catch (const pqxx::sql_error& e) {
        fprintf(stderr, "murko-server: %s: %s", what, e.what());
        // Other SQL errors keep the connection. The SQLSTATE decides the answer: 57P01 (admin
        // shutdown) gives StoreUnavailable, so the client may retry, while 42601 (a syntax error)
        // gives StoreFailed.
        status = Transient(e.sqlstate()) ? StoreUnavailable : StoreFailed;
    } catch (const std::exception& e) {
        fprintf(stderr, "murko-server: %s: %s\n", what, e.what());
        status = StoreFailed;
    }
    // A connection still open goes back even after an error, because the work's transaction object
    // has already aborted while its scope unwound.
    if (c && c->is_open()) {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(std::move(c));
    }
    return status;
}

// Brings the schema to the newest version; concurrent starts wait on one advisory lock.
bool PostgresStore::Open(std::string* error) {
    // Runs through With, so a database that is down at start gives StoreUnavailable and Open
    // returns false.
    StoreStatus status = With("migrating the schema", [&](pqxx::connection& c) {
        pqxx::work w(c);
        // Held until commit or rollback: a second server starting now waits here, then reads the
        // version this one wrote and runs no migration.
        w.exec_params("SELECT pg_advisory_xact_lock($1)", SchemaLockKey);
        w.exec("CREATE TABLE IF NOT EXISTS murko_schema (version INTEGER NOT NULL)");
        pqxx::result got = w.exec("SELECT version FROM murko_schema");
        // An empty table is a fresh database at version 0, so every migration runs, starting from
        // the first.
        int have = got.empty() ? 0 : got[0][0].as<int>();
        // A schema written by a newer server is left untouched; setting the message here keeps the
        // general message below from replacing it.
        if (have > MigrationCount) {
            *error = NewerSchemaMessage(have);
            return StoreFailed;
        }
        // The migrations from have onward run in order inside this one transaction, so a failure
        // leaves the old version whole. For example, have 2 of 5 runs Migrations[2], [3] and [4].
        for (int i = have; i < MigrationCount; i++) w.exec(Migrations[i].postgres);
        // A single row holds the version. Deleting and inserting covers the empty table as well as
        // an old row.
        w.exec("DELETE FROM murko_schema");
        w.exec_params("INSERT INTO murko_schema (version) VALUES ($1)", MigrationCount);
        w.commit();
        return StoreOk;
    });
    if (status != StoreOk && error->empty())  // (the URL may hold a password: not repeated)
        *error = "cannot set up the PostgreSQL database; the lines above say why";
    return status == StoreOk;
}

StoreStatus PostgresStore::TicketUsed(const std::string& ticket, TicketUse* use, std::string* why) {
    return With("looking up a ticket", [&](pqxx::connection& c) {
        pqxx::read_transaction r(c);
        // One query answers both cases: 1 when a stored run holds the ticket, 2 with the refusal's
        // words when it was refused. Both tables use the same $1, and a ticket in neither comes
        // back as TicketUnused.
        pqxx::result got = r.exec_params(
            "SELECT 1, '' FROM runs WHERE ticket = $1 UNION ALL "
            "SELECT 2, why FROM refused_tickets WHERE ticket = $1 LIMIT 1",
            ticket);
        *use = got.empty() ? TicketUnused : TicketUse(got[0][0].as<int>());
        *why = got.empty() ? "" : got[0][1].as<std::string>();
        return StoreOk;
    });
}

StoreStatus PostgresStore::RefuseTicket(const std::string& ticket, int64_t whenMs,
                                        const std::string& why) {
    return With("spending a ticket", [&](pqxx::connection& c) {
        pqxx::work w(c);
        // ON CONFLICT DO NOTHING keeps the first refusal's time and words when a ticket is refused
        // again, and the call still reports StoreOk.
        w.exec_params(
            "INSERT INTO refused_tickets (ticket, refused, why) VALUES ($1, $2, $3) "
            "ON CONFLICT DO NOTHING",
            ticket, whenMs, why);
        w.commit();
        return StoreOk;
    });
}

// Whether another key than run's claimed name; a signed run claims the name when nobody has.
static bool ClaimedByAnother(pqxx::work& w, const NewRun& run, const std::string& name) {
    if (name.empty()) return false;  // an empty name is nobody's
    // Only a signed run claims. The insert leaves an existing claim alone, so the first key to
    // store a name owns it in every letter case, since claims are kept lowercased.
    if (!run.playerKey.empty())
        w.exec_params(
            "INSERT INTO name_claims (name, player_key, claimed) VALUES (lower($1), $2, $3) "
            "ON CONFLICT (name) DO NOTHING",
            name, run.playerKey, run.submittedMs);
    // Read after the insert so it sees this transaction's own new claim. An unsigned run (key "")
    // passes only a name nobody claimed, because a stored claim always has a non-empty key.
    pqxx::result owner =
        w.exec_params("SELECT player_key FROM name_claims WHERE name = lower($1)", name);
    return !owner.empty() && owner[0][0].as<std::string>() != run.playerKey;
}

StoreStatus PostgresStore::AddRun(const NewRun& run, std::vector<Placing>* placings) {
    return With("storing a run", [&](pqxx::connection& c) {
        // Cleared first so a refused or failed call never leaves placings from an earlier call.
        placings->clear();
        pqxx::work w(c);
        // Every name is checked before anything is inserted. Returning StoreClaimed leaves w
        // uncommitted, so claims made for this run's earlier names are rolled back with it.
        for (const ScoreEntry& e : run.entries)
            if (ClaimedByAnother(w, run, e.name)) return StoreClaimed;  // (rolled back)
        // The seed goes in as int64, so a uint32 seed above 2^31 keeps its value; the recording
        // goes in as binary data, byte for byte.
        w.exec_params(
            "INSERT INTO runs (id, ticket, seed, rules, day, submitted, recording, player_key) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
            run.id, run.ticket, int64_t(run.seed), run.rules, run.day, run.submittedMs,
            pqxx::binarystring(run.recording), run.playerKey);
        for (size_t i = 0; i < run.entries.size(); i++) {
            const ScoreEntry& e = run.entries[i];
            // hidden is decided at insert time from hidden_names, so a new run under a hidden name
            // goes in already hidden. RETURNING seq gives the entry's number, which is handed to
            // PlaceQuery.
            pqxx::row seq = w.exec_params1(
                "INSERT INTO entries (run_id, place, name, score, level, frames, day, submitted, "
                "hidden, signed) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, CASE WHEN EXISTS (SELECT "
                "1 FROM hidden_names WHERE name = lower($3)) THEN 1 ELSE 0 END, $9) RETURNING seq",
                run.id, int(i), e.name, e.score, e.level, e.frames, run.day, run.submittedMs,
                int(!run.playerKey.empty()));
            // The PlaceQuery text, adapted by ForStore for '$' parameters, is built on the first
            // call and kept for every call after.
            static const std::string query = ForStore(PlaceQuery, '$');
            pqxx::row place = w.exec_params1(query, run.day, e.score, seq[0].as<int64_t>());
            // Column 0 counts the entries ahead, so 0 ahead gives rank 1; column 1 is the table's
            // size with this entry included.
            placings->push_back({place[0].as<int64_t>() + 1, place[1].as<int64_t>()});
        }
        // The notice is queued in the transaction, so a run that rolls back, through a claim or a
        // duplicate, notifies no server.
        w.exec(std::string("NOTIFY ") + RunsChannel);  // sent with the commit
        w.commit();
        return StoreOk;
    });
}

StoreStatus PostgresStore::Scores(const std::string& day, int64_t limit, int64_t offset,
                                  std::vector<ScoreRow>* rows, int64_t* total) {
    return With("reading the table", [&](pqxx::connection& c) {
        // Repeatable read gives the page and its count one snapshot, so a run stored between the
        // two queries cannot make total disagree with rows.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> r(c);
        static const std::string pageQuery = ForStore(PageQuery, '$');
        static const std::string totalQuery = ForStore(TotalQuery, '$');
        pqxx::result page = r.exec_params(pageQuery, day, limit, offset);
        rows->clear();
        for (const pqxx::row& p : page) {
            ScoreEntry e{p[1].as<std::string>(), p[2].as<int32_t>(), p[3].as<int>(),
                         p[4].as<int64_t>()};
            // The rank is the row's position counted from offset: with offset 20 the rows get 21,
            // 22 and so on. Column 6 is the signed flag.
            rows->push_back({offset + int64_t(rows->size()) + 1, p[0].as<std::string>(), e,
                             p[5].as<int64_t>(), p[6].as<int>() != 0});
        }
        *total = r.exec_params1(totalQuery, day)[0].as<int64_t>();
        return StoreOk;
    });
}

StoreStatus PostgresStore::Recording(const std::string& id, std::string* text,
                                     std::string* removed) {
    return With("reading a recording", [&](pqxx::connection& c) {
        pqxx::read_transaction r(c);
        // The left join keeps a run that was never removed; its NULL reason becomes "", which is
        // how removed tells a standing run.
        pqxx::result got = r.exec_params(
            "SELECT recording, COALESCE(reason, '') FROM runs LEFT JOIN removed_runs ON run_id = "
            "id WHERE id = $1",
            id);
        // No row means no run of that id at all, whether removed or not.
        if (got.empty()) return StoreNotFound;
        *text = pqxx::binarystring(got[0][0]).str();
        *removed = got[0][1].as<std::string>();
        return StoreOk;
    });
}

StoreStatus PostgresStore::Ping() {
    return With("checking the database", [&](pqxx::connection& c) {
        // A nontransaction sends the one statement with no BEGIN or COMMIT; With turns a connect
        // failure into StoreUnavailable.
        pqxx::nontransaction n(c);
        n.exec("SELECT 1");
        return StoreOk;
    });
}

void PostgresStore::WatchOthers(std::function<void(bool moderated)> changed) {
    // changed is captured by value, so the caller's function need not outlive this call; the
    // thread also uses this, which is why the destructor joins it.
    watcher_ = std::thread([this, changed] { Watch(changed); });
}

// Listens on a connection of its own; each time it (re)connects it says the table may have
// changed, since notices sent while it was away are lost.
void PostgresStore::Watch(const std::function<void(bool)>& changed) {
    // Each pass of the outer loop is one connection's life: connect, listen, wait, and on any
    // failure pause and connect again.
    while (!ending_) {
        try {
            pqxx::connection c(url_);
            // Kept in scope for the inner loop, because the LISTEN lasts only while the receiver
            // lives.
            RunsNotice notice(c, changed);
            // Reported as moderated, since anything may have happened while no listener was
            // connected, at the first start included. The wait below lasts at most 0 s plus 200000
            // µs, so ending_ is checked every 200 ms.
            changed(true);
            while (!ending_) c.await_notification(0, 200000);
        } catch (const std::exception&) {
            // A failed connect or a dropped connection lands here. After about WatchRetryMs, cut
            // short by ending_, the outer loop connects again.
            for (int ms = 0; ms < WatchRetryMs && !ending_; ms += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

// Notes a moderator's act in the log, and tells every server with the commit.
static void Log(pqxx::work& w, int64_t whenMs, const char* what, const std::string& subject,
                const std::string& why) {
    w.exec_params(
        "INSERT INTO moderation_log (done, what, subject, reason) VALUES ($1, $2, $3, $4)", whenMs,
        what, subject, why);
    // The payload is a fixed constant, so it is written into the SQL text: NOTIFY takes its
    // payload as a literal, not as a bind parameter.
    w.exec(std::string("NOTIFY ") + RunsChannel + ", '" + ModeratedNotice + "'");
}

StoreStatus PostgresStore::RemoveRun(const std::string& id, const std::string& why,
                                     const std::string& digest, int64_t whenMs) {
    return With("removing a run", [&](pqxx::connection& c) {
        pqxx::work w(c);
        // The insert selects from runs, so an unknown id inserts nothing and affected_rows is 0.
        // Removing a removed run again only replaces its reason, keeping its first digest and
        // time.
        pqxx::result kept = w.exec_params(
            "INSERT INTO removed_runs (run_id, digest, reason, removed) SELECT id, $2, $3, $4 "
            "FROM runs WHERE id = $1 ON CONFLICT (run_id) DO UPDATE SET reason = excluded.reason",
            id, digest, why, whenMs);
        if (kept.affected_rows() == 0) return StoreNotFound;
        // The entries are marked hidden, not deleted, so RestoreRun can bring them back; the
        // recording stays as well.
        w.exec_params("UPDATE entries SET hidden = 1 WHERE run_id = $1", id);
        Log(w, whenMs, "remove", id, why);
        w.commit();
        return StoreOk;
    });
}

StoreStatus PostgresStore::RestoreRun(const std::string& id, int64_t whenMs) {
    return With("restoring a run", [&](pqxx::connection& c) {
        pqxx::work w(c);
        // The delete is the test: no row deleted means the run was not removed, or does not exist.
        if (w.exec_params("DELETE FROM removed_runs WHERE run_id = $1", id).affected_rows() == 0)
            return StoreNotFound;
        // Entries are not simply unhidden: one whose name was hidden meanwhile stays at 1, since
        // its name is still in hidden_names.
        w.exec_params(
            "UPDATE entries SET hidden = CASE WHEN EXISTS (SELECT 1 FROM hidden_names WHERE "
            "hidden_names.name = lower(entries.name)) THEN 1 ELSE 0 END WHERE run_id = $1",
            id);
        Log(w, whenMs, "restore", id, "");
        w.commit();
        return StoreOk;
    });
}

StoreStatus PostgresStore::HideName(const std::string& name, int64_t whenMs) {
    return With("hiding a name", [&](pqxx::connection& c) {
        pqxx::work w(c);
        // Names are stored lowercased, so hiding "Ann" also covers "ANN". Hiding a name twice
        // keeps the first time, but each act is logged.
        w.exec_params(
            "INSERT INTO hidden_names (name, hidden) VALUES (lower($1), $2) ON CONFLICT DO NOTHING",
            name, whenMs);
        // Entries already stored are hidden now; entries that come later are hidden by AddRun's
        // insert.
        w.exec_params("UPDATE entries SET hidden = 1 WHERE lower(name) = lower($1)", name);
        Log(w, whenMs, "hide-name", name, "");
        w.commit();
        return StoreOk;
    });
}

StoreStatus PostgresStore::ReleaseName(const std::string& name, int64_t whenMs) {
    return With("releasing a name", [&](pqxx::connection& c) {
        pqxx::work w(c);
        // Only the claim goes: the name's entries and any hiding stay, and the next signed run
        // that uses the name claims it afresh.
        if (w.exec_params("DELETE FROM name_claims WHERE name = lower($1)", name).affected_rows() ==
            0)
            return StoreNotFound;
        Log(w, whenMs, "release-name", name, "");
        w.commit();
        return StoreOk;
    });
}

StoreStatus PostgresStore::RemovedDigest(const std::string& digest, std::string* why) {
    return With("looking up a removed run", [&](pqxx::connection& c) {
        pqxx::read_transaction r(c);
        // The digest of a removed run's input. The first matching row's reason is returned, or ""
        // when no removed run has this digest.
        pqxx::result got =
            r.exec_params("SELECT reason FROM removed_runs WHERE digest = $1 LIMIT 1", digest);
        *why = got.empty() ? "" : got[0][0].as<std::string>();
        return StoreOk;
    });
}

StoreStatus PostgresStore::ListEntries(const std::string& name, const std::string& day,
                                       int64_t limit, std::vector<ListedEntry>* entries) {
    return With("listing entries", [&](pqxx::connection& c) {
        pqxx::read_transaction r(c);
        // An empty name matches every name and '*' every table; rows come newest first by seq. The
        // last column tells whether the name itself is hidden, apart from any removal of its run.
        pqxx::result got = r.exec_params(
            "SELECT e.run_id, e.name, e.score, e.level, e.frames, e.submitted, e.day, "
            "COALESCE(r.reason, ''), EXISTS (SELECT 1 FROM hidden_names h WHERE h.name = "
            "lower(e.name)) FROM entries e LEFT JOIN removed_runs r ON r.run_id = e.run_id "
            "WHERE ($1 = '' OR lower(e.name) = lower($1)) AND ($2 = '*' OR e.day = $2) "
            "ORDER BY e.seq DESC LIMIT $3",
            name, day, limit);
        entries->clear();
        for (const pqxx::row& p : got) {
            ScoreEntry e{p[1].as<std::string>(), p[2].as<int32_t>(), p[3].as<int>(),
                         p[4].as<int64_t>()};
            // Rank 0 marks the row as unranked; keySigned stays false, because this query does not
            // read the signed column.
            entries->push_back({{0, p[0].as<std::string>(), e, p[5].as<int64_t>()},
                                p[6].as<std::string>(),
                                p[7].as<std::string>(),
                                p[8].as<bool>()});
        }
        return StoreOk;
    });
}

// Always returns false and makes no copy: the message points the operator to pg_dump.
bool PostgresStore::Backup(const std::string&, std::string* error) {
    *error = "a PostgreSQL database is backed up by pg_dump (murko-server(6), docs/hosting.md)";
    return false;
}

// ending_ is set first, then the watcher is joined, because its thread uses this and url_; it
// notices within about 200 ms. Pooled connections close as idle_'s unique_ptrs are destroyed.
PostgresStore::~PostgresStore() {
    ending_ = true;
    if (watcher_.joinable()) watcher_.join();
}

}  // namespace

// The store is returned only after Open has migrated the schema; on failure it is destroyed, and
// error says why.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* error) {
    auto store = std::make_unique<PostgresStore>(url);
    if (!store->Open(error)) return nullptr;
    return store;
}
