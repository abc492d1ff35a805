// murko-server admin: the moderator's commands and the backups, beside running servers.
#pragma once

#include <string>

#include "server/options.h"

// Runs options.admin (its database filled in); the exit code.
int RunAdmin(const ServerOptions& options);

// The SQLite file of a database URL, "" for another database.
std::string SqliteFile(const std::string& database);

// Gives the SQLite files that root made (a host running murko-server as root) to the owner of
// their folder, the service's user.
void GiveToService(const std::string& database);

// Takes the lock a server holds on its SQLite file while it serves (shared) or a restore while
// it replaces it (exclusive, refused while a server holds it); true when taken or not SQLite.
bool LockTable(const std::string& database, bool exclusive);
