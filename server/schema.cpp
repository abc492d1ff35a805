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
};
const int MigrationCount = int(sizeof Migrations / sizeof Migrations[0]);

std::string NewerSchemaMessage(int version) {
    return "the database's schema is version " + std::to_string(version) +
           ", newer than this server's " + std::to_string(MigrationCount) +
           " (a newer murko-server made it)";
}
