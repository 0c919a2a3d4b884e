// HS256 JSON web tokens: issuing, verifying and the renewal rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kestova {

struct TokenClaims {
  std::int64_t user_id = 0;
  std::string username;
  std::int64_t issued_at = 0;     // seconds since 1970
  std::int64_t expires_at = 0;    // seconds since 1970
  std::int64_t signed_in_at = 0;  // the sign-in this token descends from, kept through renewals
};

enum class TokenError { missing, invalid, expired };

// The text a client shows or matches: "not authenticated", "invalid jwt", "jwt expired".
[[nodiscard]] const char* token_error_message(TokenError error);

// Tokens live ttl seconds and are renewed while in use, but never past max_session_age
// seconds after the sign-in they descend from: a stolen token cannot be kept alive forever.
class JwtSigner final {
 public:
  JwtSigner(std::string secret, std::int64_t ttl_seconds, std::int64_t max_session_age_seconds)
      : secret_(std::move(secret)), ttl_(ttl_seconds), max_session_age_(max_session_age_seconds) {}

  // A token for a sign-in happening now.
  [[nodiscard]] std::string issue(std::int64_t user_id, const std::string& username) const;
  [[nodiscard]] std::string issue(const TokenClaims& claims) const;
  // The successor of a valid token: a fresh life, the same sign-in time.
  [[nodiscard]] std::string renew(const TokenClaims& claims, std::int64_t now_seconds) const;
  [[nodiscard]] std::expected<TokenClaims, TokenError> verify(std::string_view token, std::int64_t now_seconds) const;
  // True once a token has entered the last fifth of its life and a successor would outlive it.
  [[nodiscard]] bool needs_renewal(const TokenClaims& claims, std::int64_t now_seconds) const;
  [[nodiscard]] std::int64_t ttl_seconds() const { return ttl_; }
  // The first second at which verify() refuses this token.
  [[nodiscard]] std::int64_t valid_until(const TokenClaims& claims) const {
    return std::min(claims.expires_at, session_end(claims));
  }

 private:
  [[nodiscard]] std::int64_t session_end(const TokenClaims& claims) const {
    return claims.signed_in_at + max_session_age_;
  }

  std::string secret_;
  std::int64_t ttl_;
  std::int64_t max_session_age_;
};

// "Authorization: Bearer X" → X (trimmed); empty when absent or of another scheme.
[[nodiscard]] std::string bearer_token(std::string_view authorization);

}  // namespace kestova
