/*
 * Makes, renews and checks HS256 tokens of three base64url parts joined by dots. Sign-in and
 * renewal both end in the issue overload that takes claims and signs them. verify goes the other
 * way: it splits, decodes, compares the signature, and only then reads the JSON and the times. The
 * sign-in time is copied through each renewal, which is what stops a chain of renewals at the
 * session limit.
 */
#include "sign_in/jwt.hpp"

#include "common/crypto.hpp"
#include "common/time_util.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace kestova {

const char* token_error_message(TokenError error) {
  switch (error) {
    case TokenError::missing:
      return "not authenticated";
    case TokenError::expired:
      return "jwt expired";
    case TokenError::invalid:
      break;
  }
  return "invalid jwt";
}

std::string JwtSigner::issue(std::int64_t user_id, const std::string& username) const {
  const std::int64_t now = now_seconds();
  // A ttl longer than the session limit is cut down to it.
  return issue(TokenClaims{user_id, username, now, std::min(now + ttl_, now + max_session_age_), now});
}

// Checks nothing itself, so pass claims that verify returned. With ttl 100, limit 250 and sign-in
// at 0, a renewal at 180 expires at 250, not 280.
std::string JwtSigner::renew(const TokenClaims& claims, std::int64_t now) const {
  TokenClaims next = claims;
  next.issued_at = now;
  next.expires_at = std::min(now + ttl_, session_end(claims));
  return issue(next);
}

std::string JwtSigner::issue(const TokenClaims& claims) const {
  static const std::string header = crypto::base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
  // The user id is written as a string, which verify expects. The random jti makes two tokens
  // differ even for the same user and second.
  const nlohmann::json payload = {{"sub", std::to_string(claims.user_id)},
                                  {"name", claims.username},
                                  {"iat", claims.issued_at},
                                  {"exp", claims.expires_at},
                                  {"auth_time", claims.signed_in_at},
                                  {"jti", crypto::random_token(12)}};
  // The signature covers the encoded text with its dot, so verify can hash the received characters
  // without rebuilding the JSON.
  std::string signing_input = header + "." + crypto::base64url_encode(payload.dump());
  const std::string signature = crypto::base64url_encode(crypto::hmac_sha256(secret_, signing_input));
  return signing_input + "." + signature;
}

std::expected<TokenClaims, TokenError> JwtSigner::verify(std::string_view token, std::int64_t now) const {
  if (token.empty()) return std::unexpected(TokenError::missing);
  const auto first = token.find('.');
  // Exactly two dots are required; without a first one, the search for the second is skipped.
  const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
    return std::unexpected(TokenError::invalid);

  const auto header_text = crypto::base64url_decode(token.substr(0, first));
  const auto payload_text = crypto::base64url_decode(token.substr(first + 1, second - first - 1));
  const auto signature = crypto::base64url_decode(token.substr(second + 1));
  if (!header_text || !payload_text || !signature) return std::unexpected(TokenError::invalid);

  const auto expected = crypto::hmac_sha256(secret_, token.substr(0, second));
  // Must come before the parsing below, so that no claim is read from a token signed with another
  // secret.
  if (!crypto::equal_constant_time(expected, *signature)) return std::unexpected(TokenError::invalid);

  const auto header = nlohmann::json::parse(*header_text, nullptr, false);
  if (!header.is_object() || header.value("alg", "") != "HS256") return std::unexpected(TokenError::invalid);
  const auto payload = nlohmann::json::parse(*payload_text, nullptr, false);
  if (!payload.is_object()) return std::unexpected(TokenError::invalid);

  TokenClaims claims;
  // A missing claim, a wrong type or a sub that is no number throws, and all become invalid.
  try {
    claims.user_id = std::stoll(payload.at("sub").get<std::string>());
    claims.username = payload.value("name", "");
    claims.issued_at = payload.at("iat").get<std::int64_t>();
    claims.expires_at = payload.at("exp").get<std::int64_t>();
    // Tokens from before sign-in times were recorded count from their own issue.
    claims.signed_in_at = payload.value("auth_time", claims.issued_at);
  } catch (const std::exception&) {
    return std::unexpected(TokenError::invalid);
  }
  // Uses the session limit as well as exp, so lowering the limit also shortens tokens already
  // issued.
  if (valid_until(claims) <= now) return std::unexpected(TokenError::expired);
  return claims;
}

// For a life of 100 issued at 0, second 79 gives 21 * 5 = 105 and no renewal, second 80 gives 100
// and renewal. A token that already ends with its session is left alone.
bool JwtSigner::needs_renewal(const TokenClaims& claims, std::int64_t now) const {
  const std::int64_t life = claims.expires_at - claims.issued_at;
  return life > 0 && (claims.expires_at - now) * 5 <= life && claims.expires_at < session_end(claims);
}

std::string bearer_token(std::string_view authorization) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
  };
  authorization = trim(authorization);
  // Trimming comes first, so "Bearer " with no token shrinks to six characters and gives an empty
  // result.
  if (authorization.size() < 7) return {};
  // The seventh character must be a space; the case of the word does not matter.
  std::string scheme(authorization.substr(0, 7));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (scheme != "bearer ") return {};
  return std::string(trim(authorization.substr(7)));
}

}  // namespace kestova
