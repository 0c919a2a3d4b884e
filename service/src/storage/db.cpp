/*
 * Wraps one SQLite connection and reports failed calls as DbError. Db compiles each SQL text once
 * and keeps the handle in its cache; a Stmt only borrows that handle, and its destructor readies
 * it for the next use. Two live Stmt objects for the same text would therefore share one cursor
 * and one set of bindings, and no Stmt may outlive its Db.
 */
#include "storage/db.hpp"

namespace kestova {

Stmt::~Stmt() {
  // Reset ends a query that was left before its last row; without it the next bind on the cached
  // handle would fail.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

namespace {
void check_bind(int rc, sqlite3_stmt* stmt) {
  if (rc != SQLITE_OK) throw DbError(std::string("bind failed: ") + sqlite3_errmsg(sqlite3_db_handle(stmt)), rc);
}
}  // namespace

Stmt& Stmt::bind(int index, std::int64_t value) {
  check_bind(sqlite3_bind_int64(stmt_, index, value), stmt_);
  return *this;
}
Stmt& Stmt::bind(int index, double value) {
  check_bind(sqlite3_bind_double(stmt_, index, value), stmt_);
  return *this;
}
Stmt& Stmt::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the view need not live until step().
  check_bind(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), stmt_);
  return *this;
}
Stmt& Stmt::bind_blob(int index, std::string_view bytes) {
  check_bind(sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT), stmt_);
  return *this;
}
Stmt& Stmt::bind_null(int index) {
  check_bind(sqlite3_bind_null(stmt_, index), stmt_);
  return *this;
}

bool Stmt::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(sqlite3_errmsg(sqlite3_db_handle(stmt_)), rc);
}

std::string Stmt::text(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  return p ? std::string(p, std::size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
}

std::optional<std::string> Stmt::optional_text(int col) const {
  if (is_null(col)) return std::nullopt;
  return text(col);
}

Db::Db(const std::string& path) {
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // SQLite can hand back a handle even when opening fails, and ~Db does not run after a throwing
    // constructor.
    sqlite3_close(db_);
    throw DbError("cannot open " + path + ": " + msg, rc);
  }
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  exec("PRAGMA foreign_keys=ON");
}

Db::~Db() {
  // Statements go first, because sqlite3_close refuses to close a connection that still has some.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void Db::exec(std::string_view sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw DbError(msg, rc);
  }
}

Stmt Db::prepare(const std::string& sql) {
  if (auto it = cache_.find(sql); it != cache_.end()) return Stmt(it->second);
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) throw DbError(std::string("prepare failed: ") + sqlite3_errmsg(db_), rc);
  cache_.emplace(sql, stmt);
  return Stmt(stmt);
}

Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.exec("ROLLBACK");
    } catch (const DbError&) {
      // The connection already rolled back (for example after a failed COMMIT).
    }
  }
}

void Transaction::commit() {
  // Reached only if COMMIT succeeded; otherwise the destructor still tries to roll back.
  db_.exec("COMMIT");
  done_ = true;
}

}  // namespace kestova
