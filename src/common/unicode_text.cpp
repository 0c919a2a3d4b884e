/*
 * Decodes and encodes UTF-8 by hand and builds validation, repair and trimming on the decoder.
 * decode_at handles one step, and the loops advance by the length it returns; that is at least 1
 * even for broken input, so they end on any bytes. Decoding accepts only well-formed ranges, while
 * append_utf8 encodes the code point it is given without checking it.
 */
#include "common/unicode_text.h"

namespace kestova::unicode {
namespace {

constexpr bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Range of the second byte allowed after a lead byte (Unicode table 3-7); the later
// continuation bytes are always 0x80..0xBF.
struct LeadRule {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};

// E0 and F0 raise the lower bound to shut out overlong forms, ED lowers the upper bound to shut
// out surrogates, and F4 lowers it to stop at U+10FFFF. ED must be tested before the E1–EF range
// that contains it. Length 0 marks a byte that cannot lead, such as a stray continuation byte or
// C0.
constexpr LeadRule lead_rule(unsigned char lead) {
  if (in_range(lead, 0xC2, 0xDF)) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (in_range(lead, 0xE1, 0xEF)) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (in_range(lead, 0xF1, 0xF3)) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

}  // namespace

// Needs an offset below text.size(), since the lead byte is read before any bounds test.
Decoded decode_at(std::string_view text, std::size_t offset) {
  const auto lead = static_cast<unsigned char>(text[offset]);
  if (lead < 0x80) return {lead, 1, true};
  const LeadRule rule = lead_rule(lead);
  if (rule.length == 0) return {kReplacementCharacter, 1, false};

  // The shift leaves the lead's payload mask: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. The bytes
  // E2 82 AC build up as 0x2, 0x82 and 0x20AC.
  char32_t code_point = lead & (0x7F >> rule.length);
  for (std::size_t i = 1; i < rule.length; ++i) {
    if (offset + i >= text.size()) return {kReplacementCharacter, i, false};
    const auto byte = static_cast<unsigned char>(text[offset + i]);
    const bool fits = i == 1 ? in_range(byte, rule.second_low, rule.second_high) : in_range(byte, 0x80, 0xBF);
    // The misfit byte is not counted in the length, so the next step starts on it and a good
    // character after a cut sequence survives.
    if (!fits) return {kReplacementCharacter, i, false};
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  return {code_point, rule.length, true};
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded step = decode_at(text, at);
    // Tests the flag and not the code point, because a properly encoded U+FFFD is valid text.
    if (!step.valid) return false;
    at += step.length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded step = decode_at(text, at);
    if (step.valid) {
      out.append(text.substr(at, step.length));
    } else {
      append_utf8(out, kReplacementCharacter);
    }
    at += step.length;
  }
  return out;
}

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded step = decode_at(text, begin);
    // An ill-formed byte counts as content and ends the trimming.
    if (!step.valid || !is_white_space(step.code_point)) break;
    begin += step.length;
  }
  // From the back: find the last code point that is not white space by walking forward,
  // since UTF-8 cannot be decoded backwards reliably when it may be ill-formed.
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    const Decoded step = decode_at(text, at);
    at += step.length;
    // For "a b " the end goes 1, 1, 3, 3, so inner white space stays and the last space falls
    // away. A text of white space alone never enters this loop and gives an empty view.
    if (!step.valid || !is_white_space(step.code_point)) end = at;
  }
  return text.substr(begin, end - begin);
}

}  // namespace kestova::unicode
