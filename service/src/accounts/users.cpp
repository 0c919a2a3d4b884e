/*
 * Reads and adds rows of the users table, checks names and builds the sign-in reply. Both lookups
 * select the same column list and hand the row to read_user; inserting ends with a lookup by id,
 * so callers get a User as the database holds it.
 */
#include "accounts/users.hpp"

#include "common/time_util.hpp"
#include "http/types.hpp"

#include <regex>

namespace kestova {
namespace {

// The order is tied to the indexes in read_user: id is 0 and password_hash is 7. Change both
// together.
constexpr const char* kColumns = "id, username, provider, display_name, email, avatar_url, openid, password_hash";

User read_user(const Stmt& s) {
  return User{s.integer(0), s.text(1), s.text(2),          s.text(3),
              s.text(4),    s.text(5), s.optional_text(6), s.optional_text(7)};
}

}  // namespace

// Length is limited in bytes first, as 64 characters of four UTF-8 bytes make 256. Continuation
// bytes (10xxxxxx) are not counted, so "é", two bytes, is one character.
bool valid_username(std::string_view name) {
  if (name.empty() || name.size() > 256) return false;
  std::size_t chars = 0;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    if ((c & 0xC0) != 0x80) ++chars;
  }
  return chars <= 64 && name.front() != ' ' && name.back() != ' ';
}

std::optional<User> find_user(Db& db, std::int64_t id) {
  auto s = db.prepare(std::string("SELECT ") + kColumns + " FROM users WHERE id = ?");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return read_user(s);
}

std::optional<User> find_user(Db& db, std::string_view username) {
  auto s = db.prepare(std::string("SELECT ") + kColumns + " FROM users WHERE username = ?");
  s.bind(1, username);
  if (!s.step()) return std::nullopt;
  return read_user(s);
}

User insert_user(Db& db, const NewUser& user) {
  auto s = db.prepare(
      "INSERT INTO users(username, provider, password_hash, display_name, email, openid, created_at) "
      "VALUES(?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, user.username).bind(2, user.provider).bind(3, user.password_hash).bind(4, user.display_name);
  s.bind(5, user.email).bind(6, user.openid).bind(7, now_ms());
  s.run();
  // Reading the row back also fills the id and avatar_url, which the INSERT does not set.
  return *find_user(db, db.last_insert_id());
}

std::optional<User> find_or_create_provider_user(Db& db, const NewUser& user) {
  if (auto existing = find_user(db, user.username)) {
    if (existing->provider != user.provider || existing->password_hash) return std::nullopt;
    return existing;
  }
  return insert_user(db, user);
}

std::string stand_in_name(const std::string& requested, const char* fallback) {
  // The fallback is returned without the pattern check below.
  if (requested.empty()) return fallback;
  static const std::regex re("^[A-Za-z0-9._-]{1,40}$");
  if (!std::regex_match(requested, re))
    throw HttpError(400, "username may hold letters, digits, \".\", \"_\" and \"-\"");
  return requested;
}

// The id goes out as text, an empty display name is replaced by the user name, and the openid key
// is present only when the account has one.
json sign_in_data(const User& user, const std::string& token) {
  json data = {{"token", token},
               {"userId", std::to_string(user.id)},
               {"username", user.username},
               {"displayName", user.display_name.empty() ? user.username : user.display_name},
               {"email", user.email},
               {"avatarUrl", user.avatar_url},
               {"role", "user"},
               {"tenantId", "local"}};
  if (user.openid) data["openid"] = *user.openid;
  return data;
}

}  // namespace kestova
