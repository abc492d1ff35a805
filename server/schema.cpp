// The database's schema, version by version, as both stores create and migrate it.
#include "server/schema.h"

// Version 1: runs (one a ticket) and the names they entered. A table is ordered by score, then
// by arrival (seq), as the game's own table puts an equal score below those already there.
const Migration Migrations[] = {
    {1,
     "CREATE TABLE runs (id TEXT PRIMARY KEY, ticket TEXT NOT NULL UNIQUE,"
     " seed INTEGER NOT NULL, rules INTEGER NOT NULL, day TEXT NOT NULL,"
     " submitted INTEGER NOT NULL, recording BLOB NOT NULL);"
     "CREATE TABLE entries (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
     " run_id TEXT NOT NULL REFERENCES runs (id), place INTEGER NOT NULL,"
     " name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
     " frames INTEGER NOT NULL, day TEXT NOT NULL, submitted INTEGER NOT NULL);"
     "CREATE INDEX entries_by_rank ON entries (day, score DESC, seq);",
     "CREATE TABLE runs (id TEXT PRIMARY KEY, ticket TEXT NOT NULL UNIQUE,"
     " seed BIGINT NOT NULL, rules INTEGER NOT NULL, day TEXT NOT NULL,"
     " submitted BIGINT NOT NULL, recording BYTEA NOT NULL);"
     "CREATE TABLE entries (seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
     " run_id TEXT NOT NULL REFERENCES runs (id), place INTEGER NOT NULL,"
     " name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
     " frames BIGINT NOT NULL, day TEXT NOT NULL, submitted BIGINT NOT NULL);"
     "CREATE INDEX entries_by_rank ON entries (day, score DESC, seq);"},
    // Version 2: the tickets of runs their replay refused, and why, so that no server plays them
    // again.
    {2,
     "CREATE TABLE refused_tickets (ticket TEXT PRIMARY KEY, refused INTEGER NOT NULL,"
     " why TEXT NOT NULL);",
     "CREATE TABLE refused_tickets (ticket TEXT PRIMARY KEY, refused BIGINT NOT NULL,"
     " why TEXT NOT NULL);"},
    // Version 3: moderation. A removed run keeps its recording, with the reason and the digest of
    // its input (the same run sent again is refused); a hidden name is kept in lower case; an
    // entry of either is hidden from the tables; every removal, restore and hidden name is logged.
    {3,
     "ALTER TABLE entries ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;"
     "DROP INDEX entries_by_rank;"
     "CREATE INDEX entries_by_rank ON entries (day, hidden, score DESC, seq);"
     "CREATE TABLE removed_runs (run_id TEXT PRIMARY KEY REFERENCES runs (id),"
     " digest TEXT NOT NULL, reason TEXT NOT NULL, removed INTEGER NOT NULL);"
     "CREATE INDEX removed_by_digest ON removed_runs (digest);"
     "CREATE TABLE hidden_names (name TEXT PRIMARY KEY, hidden INTEGER NOT NULL);"
     "CREATE TABLE moderation_log (seq INTEGER PRIMARY KEY AUTOINCREMENT, done INTEGER NOT NULL,"
     " what TEXT NOT NULL, subject TEXT NOT NULL, reason TEXT NOT NULL);",
     "ALTER TABLE entries ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;"
     "DROP INDEX entries_by_rank;"
     "CREATE INDEX entries_by_rank ON entries (day, hidden, score DESC, seq);"
     "CREATE TABLE removed_runs (run_id TEXT PRIMARY KEY REFERENCES runs (id),"
     " digest TEXT NOT NULL, reason TEXT NOT NULL, removed BIGINT NOT NULL);"
     "CREATE INDEX removed_by_digest ON removed_runs (digest);"
     "CREATE TABLE hidden_names (name TEXT PRIMARY KEY, hidden BIGINT NOT NULL);"
     "CREATE TABLE moderation_log (seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
     " done BIGINT NOT NULL, what TEXT NOT NULL, subject TEXT NOT NULL, reason TEXT NOT NULL);"},
    // Version 4: names belong to players. A run signed by a player's key keeps the key (hex; ""
    // for an unsigned run) and its entries say they were signed; the first signed run under a name
    // (kept in lower case) claims it for its key.
    {4,
     "ALTER TABLE runs ADD COLUMN player_key TEXT NOT NULL DEFAULT '';"
     "ALTER TABLE entries ADD COLUMN signed INTEGER NOT NULL DEFAULT 0;"
     "CREATE TABLE name_claims (name TEXT PRIMARY KEY, player_key TEXT NOT NULL,"
     " claimed INTEGER NOT NULL);",
     "ALTER TABLE runs ADD COLUMN player_key TEXT NOT NULL DEFAULT '';"
     "ALTER TABLE entries ADD COLUMN signed INTEGER NOT NULL DEFAULT 0;"
     "CREATE TABLE name_claims (name TEXT PRIMARY KEY, player_key TEXT NOT NULL,"
     " claimed BIGINT NOT NULL);"},
};
const int MigrationCount = int(sizeof Migrations / sizeof Migrations[0]);

std::string NewerSchemaMessage(int version) {
    return "the database's schema is version " + std::to_string(version) +
           ", newer than this server's " + std::to_string(MigrationCount) +
           " (a newer murko-server made it)";
}
