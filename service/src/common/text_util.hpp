// Plain-text helpers shared by the generator and the live insights.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestova {

[[nodiscard]] std::string to_lower(std::string_view text);  // ASCII letters only
[[nodiscard]] std::string trim(std::string_view text);
// Sentences of a text: split after . ! ? (followed by white space or the end), after
// 。！？ and at line breaks; each trimmed, empty ones dropped. A leading list marker is removed.
[[nodiscard]] std::vector<std::string> split_sentences(std::string_view text);
// Lower-case word tokens: runs of ASCII letters, digits and apostrophes; every other
// non-ASCII code point that is not punctuation (e.g. a CJK character) is a token of its own.
[[nodiscard]] std::vector<std::string> word_tokens(std::string_view text);
[[nodiscard]] bool is_stop_word(std::string_view word);
[[nodiscard]] bool is_question(std::string_view sentence);
// The first n words of a text, with "…" when cut.
[[nodiscard]] std::string first_words(std::string_view text, std::size_t n);
[[nodiscard]] std::string cut_utf8(std::string_view text, std::size_t max_bytes);

}  // namespace kestova
