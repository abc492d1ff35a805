// The database's schema, version by version, as both stores create and migrate it.
#pragma once

#include <string>

// One step of the schema: the statements that take a database from version - 1 to version.
struct Migration {
    int version;           // the schema version it makes
    const char* sqlite;    // its statements for SQLite
    const char* postgres;  // and for PostgreSQL
};
extern const Migration Migrations[];  // in order, from version 1
extern const int MigrationCount;      // their number: the newest schema version

// The message for a database whose schema is newer than this server knows.
std::string NewerSchemaMessage(int version);
