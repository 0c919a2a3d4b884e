// Proof keys for code exchange (S256): the client keeps a random verifier and sends only its
// challenge with the authorization; the exchange must bring the verifier itself.
#pragma once

#include <string>

namespace kestova {

// 43 characters of base64url without padding: the encoding of a SHA-256 digest.
[[nodiscard]] bool is_s256_challenge(const std::string& text);

// Whether base64url(SHA-256(verifier)) is the challenge, compared in constant time.
[[nodiscard]] bool verifier_matches(const std::string& verifier, const std::string& challenge);

}  // namespace kestova
