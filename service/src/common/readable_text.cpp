#include "common/readable_text.hpp"

#include "common/text_util.hpp"

#include <array>
#include <cctype>

namespace kestova {
namespace {

bool ascii_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '\''; }

// The pronoun "i" alone or with its contractions.
bool lone_i(std::string_view word) {
  static constexpr std::array<std::string_view, 5> forms = {"i", "i'm", "i'll", "i've", "i'd"};
  for (auto f : forms)
    if (word == f) return true;
  return false;
}

// Days and months, which the recogniser spells in lower case like any other word ("may" is
// left alone: it is more often the verb).
bool calendar_name(std::string_view word) {
  static constexpr std::array<std::string_view, 18> names = {
      "monday", "tuesday", "wednesday", "thursday", "friday", "saturday",  "sunday",  "january",  "february",
      "march",  "april",   "june",      "july",     "august", "september", "october", "november", "december"};
  for (auto n : names)
    if (word == n) return true;
  return false;
}

// Words an utterance opens with when it asks: a question word, or a verb before its subject.
bool opens_a_question(std::string_view text) {
  const auto words = word_tokens(text);
  if (words.empty()) return false;
  static constexpr std::array<std::string_view, 8> wh = {"who", "what", "when",  "where",
                                                         "why", "how",  "which", "whose"};
  for (auto w : wh)
    if (words[0] == w) return words.size() > 1;
  static constexpr std::array<std::string_view, 13> verbs = {"can", "could", "should", "would", "will", "do", "does",
                                                             "did", "is",    "are",    "shall", "have", "has"};
  static constexpr std::array<std::string_view, 8> subjects = {"i", "we", "you", "they", "he", "she", "it", "there"};
  // "is the demo…", "can this wait…": not "do the tests…", which tells.
  static constexpr std::array<std::string_view, 7> asking = {"can", "could", "should", "would", "will", "is", "are"};
  static constexpr std::array<std::string_view, 8> determiners = {"the",  "this", "that", "our",
                                                                  "your", "my",   "a",    "any"};
  if (words.size() < 3) return false;
  bool verb = false, subject = false, asks = false, determiner = false;
  for (auto v : verbs) verb = verb || words[0] == v;
  for (auto s : subjects) subject = subject || words[1] == s;
  for (auto v : asking) asks = asks || words[0] == v;
  for (auto d : determiners) determiner = determiner || words[1] == d;
  return verb && (subject || (asks && determiner));
}

// The code point the text ends with (0 when it does not end in a whole one).
char32_t last_code_point(std::string_view text) {
  std::size_t at = text.size();
  while (at > 0 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80) --at;
  if (at == 0) return 0;
  --at;
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t len = text.size() - at;
  if (lead < 0x80) return len == 1 ? lead : 0;
  const int tail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  if (std::size_t(tail) + 1 != len) return 0;
  char32_t cp = lead & (0x3F >> tail);
  for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return cp;
}

// Chinese, Japanese and Korean scripts, whose sentences end in a full-width "。".
bool cjk(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0x20000 && cp <= 0x2FFFF);
}

bool ends_with_mark(std::string_view text) {
  for (std::string_view mark : {".", "!", "?", "…", "。", "！", "？"})
    if (text.ends_with(mark)) return true;
  return false;
}

}  // namespace

std::string readable_utterance(std::string_view text, bool finished) {
  std::string out = trim(text);
  if (out.empty()) return out;
  for (std::size_t i = 0; i < out.size();) {
    if (!ascii_word_char(out[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < out.size() && ascii_word_char(out[end])) ++end;
    const std::string_view word = std::string_view(out).substr(i, end - i);
    if (lone_i(word) || calendar_name(word)) out[i] = char(std::toupper(static_cast<unsigned char>(out[i])));
    i = end;
  }
  if (std::islower(static_cast<unsigned char>(out[0]))) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
  if (!finished || ends_with_mark(out)) return out;
  if (cjk(last_code_point(out))) return out + "。";
  return out + (opens_a_question(out) ? "?" : ".");
}

}  // namespace kestova
