#pragma once
// Base64 of RFC 4648 with the standard alphabet ("+" and "/").
#include <expected>
#include <string>
#include <string_view>

namespace kestova {

// Decodes `text`; the trailing "=" padding may be present or left out. Anything else outside
// the alphabet, a length no encoder gives, or padding that does not fit is an error whose text
// names the problem.
[[nodiscard]] std::expected<std::string, std::string> decode_base64(std::string_view text);

// `bytes` encoded, padded with "=" to a multiple of four symbols.
[[nodiscard]] std::string encode_base64(std::string_view bytes);

}  // namespace kestova
