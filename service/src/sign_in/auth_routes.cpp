// Password sign-in, test sign-in and the profile endpoint.
#include "accounts/password.hpp"
#include "accounts/users.hpp"
#include "app/app.hpp"
#include "common/time_util.hpp"
#include "sign_in/login_throttle.hpp"

namespace kestova {
namespace {

// One instance serves all logins of the process and is built on first use. Its counts live in
// memory, so a restart forgets them.
LoginThrottle& throttle() {
  static LoginThrottle instance;
  return instance;
}

Response login(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const std::string username = require_string(body, "username");
  const std::string password = require_string(body, "password");
  const auto now = now_seconds();
  if (const auto wait = throttle().begin_attempt(username, now); wait > 0) {
    Response busy = envelope_error(429, "Too many failed sign-ins. Try again in " + std::to_string(wait) + " s.");
    busy.headers.emplace_back("Retry-After", std::to_string(wait));
    return busy;
  }
  // A fixed hash keeps unknown names as slow to refuse as wrong passwords.
  static const std::string decoy = hash_password("decoy-password-for-timing");
  const auto user = ctx.app.store.run([&](Db& db) { return find_user(db, username); });
  const bool ok = verify_password(password, user && user->password_hash ? *user->password_hash : decoy) && user &&
                  user->password_hash;
  if (!ok) return envelope_error(401, "Invalid username or password.");
  throttle().record_success(username);
  return envelope_ok(sign_in_data(*user, ctx.app.jwt.issue(user->id, user->username)));
}

// Returns the account of that name or creates it on first use, without asking for a password. An
// empty result means the name belongs to another kind of account and becomes 403.
Response test_login(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const std::string username = require_string(body, "username");
  if (!valid_username(username)) throw HttpError(400, "username must be 1 to 64 characters without control characters");
  const auto user = ctx.app.store.transaction([&](Db& db) -> std::optional<User> {
    // Only the accounts test sign-in made itself: never a password or provider account.
    if (auto existing = find_user(db, username)) {
      if (existing->provider != "test") return std::nullopt;
      return existing;
    }
    return insert_user(db, {username, "test", std::nullopt, username, "", std::nullopt});
  });
  if (!user) return envelope_error(403, "This account does not use test sign-in.");
  return envelope_ok(sign_in_data(*user, ctx.app.jwt.issue(user->id, user->username)));
}

// The id is compared with the session's user before the lookup, so another person's id gives 403
// whether or not it exists. Text that is no id gives 404.
Response profile(RouteContext& ctx) {
  const auto id = parse_id(ctx.req.params.at("id"));
  if (!id) throw HttpError(404, "User not found");
  if (*id != ctx.user_id()) throw HttpError(403, "Forbidden");
  const auto user = ctx.app.store.run([&](Db& db) { return find_user(db, *id); });
  if (!user) throw HttpError(404, "User not found");
  // An empty display name falls back to the username, and the avatar address goes out under two
  // keys.
  return envelope_ok({{"id", std::to_string(user->id)},
                      {"username", user->username},
                      {"displayName", user->display_name.empty() ? user->username : user->display_name},
                      {"email", user->email},
                      {"avatarUrl", user->avatar_url},
                      {"avatar", user->avatar_url}});
}

}  // namespace

void add_auth_routes(App& app) {
  // Hashing takes a good part of a second: on the work pool, never on an I/O thread.
  app.router.add("POST", "/api/auth/login", ErrorStyle::envelope, Access::public_route, login, Work::pooled);
  app.router.add("GET", "/api/users/{id}", ErrorStyle::envelope, Access::session, profile);
}

// Registered apart from the other routes, so a caller can leave test sign-in out altogether.
void add_test_sign_in_route(App& app) {
  app.router.add("POST", "/api/public/auth/test-login", ErrorStyle::envelope, Access::test_hook, test_login);
}

}  // namespace kestova
