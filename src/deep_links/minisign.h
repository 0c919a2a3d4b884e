#pragma once
// Update signatures in the minisign format, checked against the program's update key.
//
// Public key: base64 of the two-line key file ("untrusted comment: …", then the base64 of
// "Ed" + 8-byte key id + 32-byte Ed25519 key). Signature: base64 of the four-line signature
// file ("untrusted comment: …"; base64 of "Ed" or "ED" + key id + 64-byte signature of the file,
// or of its BLAKE2b-512 for "ED"; "trusted comment: …"; base64 of the global signature over the
// file signature followed by the trusted comment's text).
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "deep_links/openssl_ed25519.h"

namespace kestova::deep_links {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  KeyId key_id{};
  Ed25519PublicKey key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers BLAKE2b-512 of the file
  KeyId key_id{};
  Ed25519Signature signature{};
  std::string trusted_comment;  // without its "trusted comment: " label
  Ed25519Signature global_signature{};
};

// The key id as minisign prints it: 16 upper-case hex digits.
[[nodiscard]] std::string key_id_text(const KeyId& id);

// Errors of these three all begin with "Invalid signature: ".
[[nodiscard]] std::expected<MinisignPublicKey, std::string> parse_public_key(std::string_view base64_key_file);
[[nodiscard]] std::expected<MinisignSignature, std::string> parse_signature(std::string_view base64_signature_file);
// Accepts the file only when the key ids match, the file signature verifies and the trusted
// comment's global signature verifies.
[[nodiscard]] std::expected<void, std::string> verify_file(const std::filesystem::path& file,
                                                           const MinisignSignature& signature,
                                                           const MinisignPublicKey& key);

}  // namespace kestova::deep_links
