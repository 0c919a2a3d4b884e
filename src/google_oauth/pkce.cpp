/*
 * Makes a random verifier and the challenge derived from it, both as URL-safe text. The random
 * bytes are encoded first, and the hash is then taken over that encoded text, not over the raw
 * bytes.
 */
#include "google_oauth/pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>

namespace kestova::google_oauth {

std::string base64url_unpadded(std::string_view bytes) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // Rounds the unpadded length up: 32 bytes give (128 + 2) / 3 = 43 characters.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One left-over byte fills two characters and two bytes fill three, with the missing low bits
    // zero. 32 bytes make ten full groups and a rest of 2, so 40 + 3 characters.
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    if (rest == 2) out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::string s256_challenge(std::string_view verifier) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
  return base64url_unpadded(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::expected<ProofKey, std::string> make_proof_key() {
  std::array<unsigned char, 32> random{};
  // Without this check a failure could leave the zero-filled array in use and make the verifier
  // predictable.
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    return std::unexpected("The secure random source failed");
  }
  std::string verifier =
      base64url_unpadded(std::string_view(reinterpret_cast<const char*>(random.data()), random.size()));
  std::string challenge = s256_challenge(verifier);
  return ProofKey{std::move(verifier), std::move(challenge)};
}

}  // namespace kestova::google_oauth
