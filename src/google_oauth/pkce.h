#pragma once
// The proof key of a Google sign-in (RFC 7636, method S256).
#include <expected>
#include <string>
#include <string_view>

namespace kestova::google_oauth {

struct ProofKey {
  std::string verifier;   // 32 random bytes, base64url without padding (43 characters)
  std::string challenge;  // base64url without padding of SHA-256(verifier)
};

// Fails only when the system's secure random source does.
[[nodiscard]] std::expected<ProofKey, std::string> make_proof_key();

[[nodiscard]] std::string s256_challenge(std::string_view verifier);

[[nodiscard]] std::string base64url_unpadded(std::string_view bytes);

}  // namespace kestova::google_oauth
