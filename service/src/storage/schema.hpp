// The database schema and its migrations, keyed by SQLite's user_version.
#pragma once

#include "storage/db.hpp"

namespace kestova {

inline constexpr int kSchemaVersion = 3;

// Brings the database up to kSchemaVersion, one migration per transaction.
// Refuses a database written by a newer service.
void migrate(Db& db);

}  // namespace kestova
