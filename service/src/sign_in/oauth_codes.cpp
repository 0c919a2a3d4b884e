#include "sign_in/oauth_codes.hpp"

#include "common/crypto.hpp"
#include "common/time_util.hpp"

namespace kestova {

std::string issue_code(Db& db, const std::string& provider, std::int64_t user_id, const std::string& redirect_uri,
                       const std::string& state, const std::optional<std::string>& code_challenge) {
  const std::string code = crypto::random_token(24);
  auto purge = db.prepare("DELETE FROM oauth_codes WHERE expires_at <= ?");  // used up or expired: no longer needed
  purge.bind(1, now_seconds());
  purge.run();
  auto s = db.prepare(
      "INSERT INTO oauth_codes(code_hash, provider, user_id, redirect_uri, state, expires_at, code_challenge) "
      "VALUES(?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, crypto::hex(crypto::sha256(code))).bind(2, provider).bind(3, user_id).bind(4, redirect_uri).bind(5, state);
  s.bind(6, now_seconds() + kCodeLifetimeSeconds).bind(7, code_challenge);
  s.run();
  return code;
}

std::optional<RedeemedCode> redeem_code(Db& db, const std::string& provider, const std::string& code) {
  const std::string hash = crypto::hex(crypto::sha256(code));
  auto use = db.prepare(
      "UPDATE oauth_codes SET used = 1 WHERE code_hash = ? AND provider = ? AND used = 0 AND expires_at > ?");
  use.bind(1, hash).bind(2, provider).bind(3, now_seconds());
  use.run();
  if (db.changes() != 1) return std::nullopt;
  auto s = db.prepare("SELECT user_id, redirect_uri, state, code_challenge FROM oauth_codes WHERE code_hash = ?");
  s.bind(1, hash);
  if (!s.step()) return std::nullopt;
  RedeemedCode redeemed{s.integer(0), s.text(1), s.text(2), std::nullopt};
  if (!s.is_null(3)) redeemed.code_challenge = s.text(3);
  return redeemed;
}

}  // namespace kestova
