#include "sign_in/google_oauth.hpp"

#include "accounts/users.hpp"
#include "app/app.hpp"
#include "common/crypto.hpp"
#include "common/time_util.hpp"
#include "sign_in/pkce.hpp"

namespace kestova {
namespace {

// COALESCE keeps the stored user when none is passed, so going from READY to CONSUMED does not
// lose it. The error code has no such rule: nullopt clears it.
void set_status(Db& db, const std::string& id, const std::string& status, const std::optional<std::string>& error_code,
                std::optional<std::int64_t> user_id) {
  auto s = db.prepare(
      "UPDATE google_transactions SET status = ?, error_code = ?, user_id = COALESCE(?, user_id) WHERE id = ?");
  s.bind(1, status).bind(2, error_code);
  if (user_id)
    s.bind(3, *user_id);
  else
    s.bind_null(3);
  s.bind(4, id);
  s.run();
}

Response start(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const std::string challenge = require_string(body, "completionChallenge");
  const std::string client = require_string(body, "clientType");
  if (!is_s256_challenge(challenge)) throw HttpError(400, "completionChallenge must be an S256 code challenge");
  if (client != "DESKTOP") throw HttpError(400, "clientType must be DESKTOP");
  const std::string id = crypto::random_token(18);
  ctx.app.store.run([&](Db& db) {
    // Ended transactions stay an hour to answer "EXPIRED", then go: starts cannot pile up rows.
    auto purge = db.prepare("DELETE FROM google_transactions WHERE expires_at <= ?");
    // A row that expires at second 10000 is removed by the first start at or after 13600. Until
    // then it can still be looked up.
    purge.bind(1, now_seconds() - 3600);
    purge.run();
    auto s = db.prepare(
        "INSERT INTO google_transactions(id, challenge, status, created_at, expires_at) VALUES(?, ?, 'PENDING', ?, ?)");
    // created_at is in milliseconds but expires_at in seconds, so compare the latter with
    // now_seconds().
    s.bind(1, id)
        .bind(2, challenge)
        .bind(3, now_ms())
        .bind(4, now_seconds() + ctx.app.options.google_transaction_ttl_seconds);
    s.run();
  });
  return envelope_ok(
      {{"transactionId", id},
       {"authorizationUrl", with_query(ctx.app.base_url + "/dev/providers/google/approve", {{"transactionId", id}})}});
}

// The app learns here when to call complete: READY means the page was approved. Once a later start
// has purged the row, the answer turns from EXPIRED into 404.
Response status(RouteContext& ctx) {
  const std::string id = ctx.req.query_value("transactionId");
  if (id.empty()) throw HttpError(400, "transactionId is required");
  const auto tx = ctx.app.store.run([&](Db& db) { return load_google_transaction(db, id); });
  if (!tx) throw HttpError(404, "Unknown sign-in transaction");
  return envelope_ok({{"status", tx->status}, {"errorCode", tx->error_code ? json(*tx->error_code) : json(nullptr)}});
}

Response complete(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const std::string id = require_string(body, "transactionId");
  const std::string verifier = require_string(body, "completionVerifier");
  struct Outcome {
    std::optional<User> user;
    unsigned status = 400;
    std::string message;
  };
  const Outcome outcome = ctx.app.store.transaction([&](Db& db) -> Outcome {
    auto tx = load_google_transaction(db, id);
    if (!tx) return {std::nullopt, 400, "LOGIN_FAILED"};
    if (tx->status == "EXPIRED") return {std::nullopt, 400, "LOGIN_TIMEOUT"};
    if (tx->status == "PENDING") return {std::nullopt, 409, "LOGIN_PENDING"};
    if (tx->status == "FAILED") return {std::nullopt, 400, tx->error_code.value_or("LOGIN_FAILED")};
    if (tx->status != "READY") return {std::nullopt, 400, "LOGIN_FAILED"};
    if (!verifier_matches(verifier, tx->challenge)) {
      set_status(db, id, "FAILED", std::string("LOGIN_FAILED"), std::nullopt);
      return {std::nullopt, 400, "LOGIN_FAILED"};
    }
    set_status(db, id, "CONSUMED", std::nullopt, std::nullopt);
    return {find_user(db, *tx->user_id), 200, ""};
  });
  if (!outcome.user) return envelope_error(outcome.status, outcome.message);
  return envelope_ok(sign_in_data(*outcome.user, ctx.app.jwt.issue(outcome.user->id, outcome.user->username)));
}

// The provider stand-in: opening the authorization page signs the person in at once,
// or fails the transaction with ?error=CODE.
Response approve(RouteContext& ctx) {
  const std::string id = ctx.req.query_value("transactionId");
  const std::string error = ctx.req.query_value("error");
  const std::string name = stand_in_name(ctx.req.query_value("username"), "tester");
  enum class Result { unknown, closed, failed, approved } result{};
  ctx.app.store.transaction([&](Db& db) {
    auto tx = load_google_transaction(db, id);
    if (!tx) return void(result = Result::unknown);
    // Reloading the page after approval lands here, and so does a lapsed transaction, which the
    // loader has already turned into EXPIRED.
    if (tx->status != "PENDING") return void(result = Result::closed);
    // The code from the query is stored as given and reaches the app through status and complete.
    if (!error.empty()) {
      set_status(db, id, "FAILED", error, std::nullopt);
      return void(result = Result::failed);
    }
    auto user = find_or_create_provider_user(
        db, {"google_" + name, "google", std::nullopt, name, name + "@google.test", std::nullopt});
    // No user means the name cannot be used for this provider account. The browser sees the
    // general failure page, while the app gets the specific code.
    if (!user) {
      set_status(db, id, "FAILED", std::string("ACCOUNT_NEEDS_BINDING"), std::nullopt);
      return void(result = Result::failed);
    }
    set_status(db, id, "READY", std::nullopt, user->id);
    result = Result::approved;
  });
  switch (result) {
    case Result::unknown:
      return info_page(404, "Sign-in not found", "This Google sign-in link is not valid.");
    case Result::closed:
      return info_page(410, "Sign-in already finished", "This Google sign-in has ended. Start again in the app.");
    case Result::failed:
      return info_page(200, "Google sign-in failed", "Return to Kestova Penvale and try again.");
    case Result::approved:
      break;
  }
  return info_page(200, "Signed in with Google", "You can close this tab and return to Kestova Penvale.");
}

}  // namespace

// Expiry is applied on reading, with no timer: a lapsed row keeps its old status in the table
// until someone loads it.
std::optional<GoogleTransaction> load_google_transaction(Db& db, const std::string& id) {
  auto s =
      db.prepare("SELECT id, challenge, status, error_code, user_id, expires_at FROM google_transactions WHERE id = ?");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  GoogleTransaction tx{s.text(0), s.text(1), s.text(2), s.optional_text(3), std::nullopt, s.integer(5)};
  if (!s.is_null(4)) tx.user_id = s.integer(4);
  // FAILED and CONSUMED are final and never lapse. A transaction expiring at second 1000 is
  // already EXPIRED at 1000.
  if ((tx.status == "PENDING" || tx.status == "READY") && tx.expires_at <= now_seconds()) {
    tx.status = "EXPIRED";
    set_status(db, id, "EXPIRED", std::nullopt, std::nullopt);
  }
  return tx;
}

// The four routes are public because the app has no session yet; complete asks for the verifier
// instead.
void add_google_routes(App& app) {
  app.router.add("POST", "/api/public/auth/google/desktop/start", ErrorStyle::envelope, Access::public_route, start);
  app.router.add("GET", "/api/public/auth/google/desktop/status", ErrorStyle::envelope, Access::public_route, status);
  app.router.add("POST", "/api/public/auth/google/desktop/complete", ErrorStyle::envelope, Access::public_route,
                 complete);
  app.router.add("GET", "/dev/providers/google/approve", ErrorStyle::service, Access::public_route, approve);
}

}  // namespace kestova
