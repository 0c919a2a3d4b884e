#include "diagnostics/safe_file_name.h"

#include <cstddef>
#include <vector>

#include "common/ascii.h"
#include "common/unicode_text.h"

namespace kestova::diagnostics {
namespace {

constexpr std::size_t kMaxCharacters = 80;
constexpr std::string_view kFallbackName = "note";

// Invisible characters that change how a name reads: bidirectional embeddings, overrides,
// isolates and marks, zero-width characters, and other format characters.
bool is_format_character(char32_t cp) {
  return cp == 0x00AD || cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF ||
         (cp >= 0xFFF9 && cp <= 0xFFFB);
}

bool must_be_replaced(char32_t cp) {
  if (is_format_character(cp)) return true;
  switch (cp) {
    case U'"':
    case U'*':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'\\':
    case U'|':
      return true;
    default:
      return cp < 32 || (cp >= 127 && cp <= 159);
  }
}

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < text.size();) {
    const unicode::Decoded step = unicode::decode_at(text, at);
    out.push_back(step.code_point);
    at += step.length;
  }
  return out;
}

}  // namespace

std::string safe_file_name(std::string_view wished) {
  std::string_view trimmed = unicode::trim_white_space(wished);
  if (trimmed.empty()) trimmed = kFallbackName;

  // Replace, then join the white-space-separated pieces with single spaces, keeping at most
  // the first 80 characters.
  std::string joined;
  std::size_t characters = 0;
  bool pending_space = false;
  for (char32_t cp : code_points(trimmed)) {
    if (must_be_replaced(cp)) cp = U'-';
    if (unicode::is_white_space(cp)) {
      pending_space = characters > 0;
      continue;
    }
    if (pending_space) {
      if (characters == kMaxCharacters) break;
      joined += ' ';
      ++characters;
      pending_space = false;
    }
    if (characters == kMaxCharacters) break;
    unicode::append_utf8(joined, cp);
    ++characters;
  }

  std::string name(unicode::trim_white_space(joined));
  if (name.empty()) name = kFallbackName;
  if (!ascii::ends_with_ignoring_case(name, ".md")) name += ".md";
  return name;
}

std::string_view file_name_stem(std::string_view safe_name) {
  while (safe_name.ends_with(".md")) safe_name.remove_suffix(3);
  while (safe_name.ends_with(".MD")) safe_name.remove_suffix(3);
  return safe_name;
}

}  // namespace kestova::diagnostics
