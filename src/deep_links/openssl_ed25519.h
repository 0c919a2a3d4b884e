#pragma once
// The OpenSSL calls of the update check: Ed25519 verification and BLAKE2b-512 of a file.
//
// Thread rules: every call builds and frees its own OpenSSL objects; any thread may call at any time.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kestova::deep_links {

using Ed25519PublicKey = std::array<std::uint8_t, 32>;
using Ed25519Signature = std::array<std::uint8_t, 64>;

// Whether `signature` is the key's Ed25519 signature of `message`.
[[nodiscard]] bool ed25519_verify(const Ed25519PublicKey& key, std::string_view message,
                                  const Ed25519Signature& signature);

// BLAKE2b-512 of the whole file, read in chunks; the error names the file.
[[nodiscard]] std::expected<std::string, std::string> blake2b512_of_file(const std::filesystem::path& file);

}  // namespace kestova::deep_links
