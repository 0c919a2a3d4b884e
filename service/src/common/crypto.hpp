// Thin helpers over OpenSSL and the encodings the service speaks.
// All functions are thread-safe and keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::crypto {

[[nodiscard]] std::string base64_encode(std::string_view bytes);
[[nodiscard]] std::string base64url_encode(std::string_view bytes);  // no padding
// Strict decoders: reject characters outside the alphabet and bad padding.
[[nodiscard]] std::optional<std::string> base64_decode(std::string_view text);
[[nodiscard]] std::optional<std::string> base64url_decode(std::string_view text);

[[nodiscard]] std::string sha256(std::string_view data);
[[nodiscard]] std::string hmac_sha256(std::string_view key, std::string_view data);
[[nodiscard]] std::string random_bytes(std::size_t count);  // throws on failure of the random source
[[nodiscard]] std::string random_token(std::size_t bytes);  // base64url text
[[nodiscard]] std::string hex(std::string_view bytes);
[[nodiscard]] bool equal_constant_time(std::string_view a, std::string_view b);

}  // namespace kestova::crypto
