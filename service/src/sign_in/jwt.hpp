// HS256 JSON web tokens: issuing, verifying and the renewal rule.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kestova {

struct TokenClaims {
  std::int64_t user_id = 0;
  std::string username;
  std::int64_t issued_at = 0;   // seconds since 1970
  std::int64_t expires_at = 0;  // seconds since 1970
};

enum class TokenError { missing, invalid, expired };

// The text a client shows or matches: "not authenticated", "invalid jwt", "jwt expired".
[[nodiscard]] const char* token_error_message(TokenError error);

class JwtSigner final {
 public:
  JwtSigner(std::string secret, std::int64_t ttl_seconds) : secret_(std::move(secret)), ttl_(ttl_seconds) {}

  [[nodiscard]] std::string issue(std::int64_t user_id, const std::string& username) const;
  [[nodiscard]] std::string issue(std::int64_t user_id, const std::string& username, std::int64_t issued_at,
                                  std::int64_t expires_at) const;
  [[nodiscard]] std::expected<TokenClaims, TokenError> verify(std::string_view token, std::int64_t now_seconds) const;
  // True once a token has entered the last fifth of its life.
  [[nodiscard]] static bool needs_renewal(const TokenClaims& claims, std::int64_t now_seconds);
  [[nodiscard]] std::int64_t ttl_seconds() const { return ttl_; }

 private:
  std::string secret_;
  std::int64_t ttl_;
};

// "Authorization: Bearer X" → X (trimmed); empty when absent or of another scheme.
[[nodiscard]] std::string bearer_token(std::string_view authorization);

}  // namespace kestova
