#pragma once
// UTF-8 helpers for texts that arrive from outside: file names, log lines, stored logs.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestova::unicode {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One decoded step of a UTF-8 text: the code point and the bytes it took. An ill-formed
// sequence gives `valid == false` and the length of its maximal well-formed prefix (at least 1),
// so each broken stretch stands for exactly one replacement character.
struct Decoded {
  char32_t code_point;
  std::size_t length;
  bool valid;
};
[[nodiscard]] Decoded decode_at(std::string_view text, std::size_t offset);

void append_utf8(std::string& out, char32_t code_point);

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string to_valid_utf8(std::string_view text);

// Unicode White_Space: tab to carriage return, space, U+0085, U+00A0, U+1680, U+2000–U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000.
[[nodiscard]] bool is_white_space(char32_t code_point);

// `text` without Unicode white space at both ends. Ill-formed bytes are kept as they are.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace kestova::unicode
