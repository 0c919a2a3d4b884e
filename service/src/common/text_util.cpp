/*
 * Breaks plain text into sentences, words and shortened pieces without cutting a UTF-8 character
 * in half. The scanners walk the bytes and use the lead byte to step over a whole character.
 * Sentences pass through the marker and trimming helpers before they are kept; word tokens come
 * out in lower case, the form the stop-word list expects. No state is kept between calls.
 */
#include "common/text_util.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

namespace kestova {
namespace {

// The cast matters: std::isspace is undefined for a negative char, and bytes of non-ASCII text are
// negative where char is signed.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads the length from the lead byte's high bits: 0xC3 gives 2, 0xE4 gives 3, 0xF0 gives 4. A
// stray continuation byte counts as 1, so a loop over damaged text still advances.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

std::string strip_marker(std::string s) {
  s = trim(s);
  for (std::string_view marker : {"- ", "* ", "• "}) {
    // The space belongs to the marker, so "-5 degrees" keeps its minus sign. One marker is
    // removed, not a series.
    if (s.starts_with(marker)) return trim(std::string_view(s).substr(marker.size()));
  }
  return s;
}

}  // namespace

std::string to_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

std::string trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::vector<std::string> split_sentences(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    // Empty results are dropped here, which is why "\r\n" may flush twice without leaving a blank
    // sentence.
    auto s = strip_marker(current);
    if (!s.empty()) out.push_back(std::move(s));
    current.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      flush();
      ++i;
      continue;
    }
    if (c == '.' || c == '!' || c == '?') {
      current.push_back(c);
      ++i;
      // The next byte decides: "3.5" stays whole, and in "Wait... what" the first two dots do not
      // split, so "Wait..." is one sentence.
      if (i >= text.size() || is_space(text[i])) flush();
      continue;
    }
    // The length is capped at what is left, as the text may end in the middle of a character.
    const std::size_t len = std::min(utf8_length(static_cast<unsigned char>(c)), text.size() - i);
    const std::string_view cp = text.substr(i, len);
    current.append(cp);
    i += len;
    if (cp == "。" || cp == "！" || cp == "？") flush();
  }
  flush();
  return out;
}

std::vector<std::string> word_tokens(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c) || c == '\'') {
      word.push_back(char(std::tolower(c)));
      ++i;
      continue;
    }
    // A moved-from string has an unspecified value, so it is cleared before the next word is
    // collected.
    if (!word.empty()) out.push_back(std::move(word)), word.clear();
    const std::size_t len = std::min(utf8_length(c), text.size() - i);
    if (len >= 3) {
      const std::string_view cp = text.substr(i, len);
      static constexpr std::array<std::string_view, 8> punct = {"。", "，", "！", "？", "、", "：", "；", "…"};
      if (std::find(punct.begin(), punct.end(), cp) == punct.end()) out.emplace_back(cp);
    }
    i += len;
  }
  if (!word.empty()) out.push_back(std::move(word));
  std::erase_if(out, [](const std::string& w) { return w == "'"; });
  return out;
}

bool is_stop_word(std::string_view word) {
  // The size must equal the number of words: with fewer, the spare slots would be empty views and
  // an empty word would count as a stop word.
  static constexpr std::array<std::string_view, 96> stop = {
      "a",     "about", "after", "again", "all",  "also", "am",    "an",    "and",  "any",   "are",   "as",
      "at",    "be",    "been",  "but",   "by",   "can",  "could", "did",   "do",   "does",  "don't", "for",
      "from",  "get",   "got",   "had",   "has",  "have", "he",    "her",   "here", "him",   "his",   "how",
      "i",     "i'm",   "if",    "in",    "into", "is",   "it",    "it's",  "its",  "just",  "know",  "let's",
      "like",  "me",    "more",  "my",    "no",   "not",  "now",   "of",    "ok",   "okay",  "on",    "one",
      "or",    "our",   "out",   "so",    "some", "that", "the",   "their", "them", "then",  "there", "they",
      "think", "this",  "to",    "too",   "up",   "us",   "very",  "was",   "we",   "we're", "well",  "were",
      "what",  "when",  "which", "who",   "will", "with", "would", "yeah",  "yes",  "you",   "your",  "really"};
  return std::find(stop.begin(), stop.end(), word) != stop.end();
}

bool is_question(std::string_view sentence) {
  const std::string s = trim(sentence);
  return s.ends_with("?") || s.ends_with("？");
}

std::string first_words(std::string_view text, std::size_t n) {
  std::istringstream in{std::string(text)};
  std::string out;
  std::size_t count = 0;
  for (std::string w; in >> w;) {
    // The mark is added once a word beyond the nth is read: with n = 2, "a b c" gives "a b…" but
    // "a b" stays unmarked.
    if (count == n) return out + "…";
    if (count++) out.push_back(' ');
    out += w;
  }
  return out;
}

std::string cut_utf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  // Steps back from a continuation byte to the start of its character. "a€" is 4 bytes; with
  // max_bytes 2 the cut moves from 2 to 1 and gives "a…". The limit covers the kept text, so the
  // mark's 3 bytes come on top.
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "…";
}

}  // namespace kestova
