/*
 * Classifies, converts and compares bytes by the fixed ranges A–Z, a–z and 0–9, so bytes from 0x80
 * up pass through unchanged and match only themselves. The text functions apply to_lower or
 * to_upper to each byte, and the prefix and suffix tests cut a slice of the right size and hand it
 * to equals_ignoring_case.
 */
#pragma once
// Locale-independent ASCII helpers (the program may run under any C locale).
#include <algorithm>
#include <string>
#include <string_view>

namespace kestova::ascii {

[[nodiscard]] constexpr bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
[[nodiscard]] constexpr char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
[[nodiscard]] constexpr char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

[[nodiscard]] inline std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), to_lower);
  return out;
}
[[nodiscard]] inline std::string upper(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), to_upper);
  return out;
}
[[nodiscard]] constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, {}, to_lower, to_lower);
}
[[nodiscard]] constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  // The size test keeps an over-long prefix from matching; an empty prefix matches any text.
  return text.size() >= prefix.size() && equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}
[[nodiscard]] constexpr bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a suffix longer than
  // the text.
  return text.size() >= suffix.size() && equals_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace kestova::ascii
