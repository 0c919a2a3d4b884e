#include "storage/schema.hpp"

#include <array>
#include <string_view>

namespace kestova {
namespace {

// Migration i brings the schema from version i to version i + 1. Never edit a released step.
constexpr std::array<std::string_view, kSchemaVersion> kMigrations = {
    R"sql(
CREATE TABLE users(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL UNIQUE,
  provider TEXT NOT NULL,
  password_hash TEXT,
  display_name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '',
  openid TEXT,
  created_at INTEGER NOT NULL
);
CREATE TABLE meetings(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL DEFAULT '',
  user_note TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL,
  language TEXT NOT NULL DEFAULT 'en',
  tracks TEXT NOT NULL DEFAULT '["mic"]',
  source TEXT NOT NULL DEFAULT '{}',
  save_audio INTEGER NOT NULL DEFAULT 0,
  started_at INTEGER NOT NULL,
  ended_at INTEGER,
  updated_at INTEGER NOT NULL,
  sent_at INTEGER,
  short_summary TEXT NOT NULL DEFAULT '',
  summary_status TEXT NOT NULL DEFAULT 'none'
);
CREATE INDEX meetings_by_user ON meetings(user_id, started_at DESC, id DESC);
CREATE TABLE transcript_segments(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  meeting_id INTEGER NOT NULL REFERENCES meetings(id) ON DELETE CASCADE,
  segment_id TEXT NOT NULL,
  track TEXT NOT NULL,
  speaker TEXT NOT NULL DEFAULT '',
  text TEXT NOT NULL,
  start_ms INTEGER NOT NULL,
  end_ms INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX transcript_by_meeting ON transcript_segments(meeting_id, id);
CREATE TABLE template_outputs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  meeting_id INTEGER NOT NULL REFERENCES meetings(id) ON DELETE CASCADE,
  template_id TEXT NOT NULL,
  template_source TEXT NOT NULL,
  language TEXT NOT NULL,
  status TEXT NOT NULL,
  title TEXT NOT NULL DEFAULT '',
  markdown TEXT NOT NULL DEFAULT '',
  sections TEXT NOT NULL DEFAULT '[]',
  error_message TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX outputs_by_meeting ON template_outputs(meeting_id, id);
CREATE TABLE user_templates(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  icon TEXT NOT NULL,
  meeting_context TEXT NOT NULL DEFAULT '',
  sections TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE template_bindings(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  template_source TEXT NOT NULL,
  template_id TEXT NOT NULL,
  bound INTEGER NOT NULL,
  PRIMARY KEY(user_id, template_source, template_id)
);
CREATE TABLE google_transactions(
  id TEXT PRIMARY KEY,
  challenge TEXT NOT NULL,
  status TEXT NOT NULL,
  error_code TEXT,
  user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE oauth_codes(
  code_hash TEXT PRIMARY KEY,
  provider TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  redirect_uri TEXT NOT NULL,
  state TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
)sql",
    R"sql(
CREATE TABLE audio_chunks(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  meeting_id INTEGER NOT NULL REFERENCES meetings(id) ON DELETE CASCADE,
  track TEXT NOT NULL,
  seq INTEGER NOT NULL,
  timestamp_ms INTEGER NOT NULL,
  rms REAL NOT NULL,
  received_at INTEGER NOT NULL,
  pcm BLOB
);
CREATE INDEX audio_chunks_by_meeting ON audio_chunks(meeting_id, track, id);
CREATE TABLE meeting_events(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  meeting_id INTEGER NOT NULL REFERENCES meetings(id) ON DELETE CASCADE,
  event_id TEXT NOT NULL UNIQUE,
  event_type TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX events_by_meeting ON meeting_events(meeting_id, id);
)sql",
    R"sql(
ALTER TABLE oauth_codes ADD COLUMN code_challenge TEXT;
)sql",
};

// SQLite reports 0 for a database that never had user_version set, so a new file starts at the
// first migration.
int user_version(Db& db) {
  // This statement is reset on return, so its read is over before migrate() begins a transaction.
  auto stmt = db.prepare("PRAGMA user_version");
  return stmt.step() ? int(stmt.integer(0)) : 0;
}

}  // namespace

void migrate(Db& db) {
  int version = user_version(db);
  // Without this check a version 3 file would skip the loop, and the service would go on with a
  // schema it does not know.
  if (version > kSchemaVersion)
    throw DbError("database schema version " + std::to_string(version) + " is newer than this service (" +
                      std::to_string(kSchemaVersion) + ")",
                  SQLITE_ERROR);
  while (version < kSchemaVersion) {
    // SQLite rolls back CREATE TABLE like any other change, so a script that fails halfway leaves
    // no tables behind. Steps committed by earlier rounds stay.
    Transaction tx(db);
    // The script holds many statements, and exec() runs them all; prepare() would compile only the
    // first.
    db.exec(kMigrations[std::size_t(version)]);
    ++version;
    db.exec("PRAGMA user_version = " + std::to_string(version));
    tx.commit();
  }
}

}  // namespace kestova
