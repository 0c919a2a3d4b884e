#pragma once
// Small text helpers (GCC 12 has no <format>).
#include <string>
#include <string_view>
#include <type_traits>

namespace kestova::text {

namespace detail {
inline void append(std::string& out, std::string_view piece) { out += piece; }
inline void append(std::string& out, char c) { out += c; }
template <typename N>
requires std::is_arithmetic_v<N> &&
    (!std::is_same_v<N, char>)&&(!std::is_same_v<N, bool>)void append(std::string& out, N number) {
  out += std::to_string(number);
}
}  // namespace detail

// Joins pieces (texts, characters, numbers) into one string.
template <typename... Pieces>
[[nodiscard]] std::string concat(const Pieces&... pieces) {
  std::string out;
  (detail::append(out, pieces), ...);
  return out;
}

}  // namespace kestova::text
