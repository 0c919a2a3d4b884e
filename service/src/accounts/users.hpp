// Accounts: password accounts, test sign-in accounts and provider stand-in accounts.
#pragma once

#include "common/json.hpp"
#include "storage/db.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestova {

struct User {
  std::int64_t id = 0;
  std::string username;
  std::string provider;  // "kestova", "test", "google", "microsoft", "wechat"
  std::string display_name;
  std::string email;
  std::string avatar_url;
  std::optional<std::string> openid;
  std::optional<std::string> password_hash;
};

struct NewUser {
  std::string username;
  std::string provider;
  std::optional<std::string> password_hash;
  std::string display_name;
  std::string email;
  std::optional<std::string> openid;
};

// 1 to 64 characters, none of them a control character, no surrounding white space.
[[nodiscard]] bool valid_username(std::string_view name);

[[nodiscard]] std::optional<User> find_user(Db& db, std::int64_t id);
[[nodiscard]] std::optional<User> find_user(Db& db, std::string_view username);
User insert_user(Db& db, const NewUser& user);

// Finds the account a provider stand-in signs in, creating it on first use.
// Empty when the user name is taken by an account of another kind.
[[nodiscard]] std::optional<User> find_or_create_provider_user(Db& db, const NewUser& user);

// The person a provider stand-in page signs in: the requested name (letters, digits,
// ".", "_" and "-", 1 to 40 characters) or the fallback. Throws HttpError(400) otherwise.
[[nodiscard]] std::string stand_in_name(const std::string& requested, const char* fallback);

// The sign-in data object that every sign-in endpoint returns.
[[nodiscard]] json sign_in_data(const User& user, const std::string& token);

}  // namespace kestova
