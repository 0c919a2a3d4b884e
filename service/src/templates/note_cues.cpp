#include "templates/note_cues.hpp"

#include "common/text_util.hpp"

#include <algorithm>
#include <array>
#include <regex>

namespace kestova {
namespace {

bool search(std::string_view text, const std::regex& re) { return std::regex_search(text.begin(), text.end(), re); }

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto w : words)
    if (text.find(w) != std::string_view::npos) return true;
  return false;
}

// Words that open a sentence like a subject but name nobody.
bool nobody(const std::string& word) {
  static constexpr std::array<std::string_view, 16> words = {
      "everyone", "everybody", "someone", "somebody", "nobody",  "anyone", "anybody",  "thanks",
      "thank",    "please",    "people",  "nothing",  "that'll", "it'll",  "there'll", "this'll"};
  for (auto w : words)
    if (word == w) return true;
  return is_stop_word(word);
}

bool weak_verb(const std::string& verb) {
  static constexpr std::array<std::string_view, 10> words = {"be",   "not", "never", "probably", "maybe",
                                                             "just", "the", "a",     "still",    "really"};
  for (auto w : words)
    if (verb == w) return true;
  return false;
}

}  // namespace

bool decision_sentence(std::string_view s) {
  static const std::regex re(
      R"(\b(we decided|decided|we agreed|agreed (to|on|that)|decision|let's go with|we('ll| will) go with|approved|settled on|commit(ted)? to|recommend|move forward)\b)",
      std::regex::icase);
  return search(s, re) || contains_any(s, {"决定", "同意", "确定", "通过了"});
}

bool risk_sentence(std::string_view s) {
  static const std::regex re(
      R"(\b(risk|risks|risky|concern|concerned|worried|worry|blocker|blocked|blocking|issue|issues|problem|problems|delay|delayed|late|tight|down|broken|broke|break|outage|depends on|dependency|constraint|can't|cannot|objection|unclear|lost|fail|failed|failing)\b)",
      std::regex::icase);
  return search(s, re) || contains_any(s, {"风险", "担心", "阻碍", "延迟", "困难", "问题"});
}

bool next_step_sentence(std::string_view s) {
  static const std::regex re(
      R"(\b(follow up|follow-up|next step|next steps|next week|next meeting|next time|later|schedule|plan to|planned|revisit|check in|circle back|try|should|could|recommend|suggest)\b)",
      std::regex::icase);
  return search(s, re) || contains_any(s, {"下一步", "下周", "之后", "计划", "尝试", "建议"});
}

bool small_talk(std::string_view s) {
  static constexpr std::array<std::string_view, 36> courtesy = {
      "thanks",  "thank",   "good",    "morning", "afternoon", "evening", "everyone", "everybody", "joining",
      "coming",  "hello",   "bye",     "goodbye", "see",       "next",    "week",     "today",     "time",
      "great",   "nice",    "welcome", "taking",  "talk",      "helpful", "again",    "cheers",    "day",
      "talking", "meeting", "lot",     "much",    "folks",     "guys",    "soon",     "tomorrow",  "call"};
  const auto words = word_tokens(s);
  if (words.size() < 3) return true;
  for (const auto& w : words)
    if (!is_stop_word(w) && std::find(courtesy.begin(), courtesy.end(), w) == courtesy.end()) return false;
  return true;
}

std::optional<ActionOwner> action_owner(std::string_view sentence) {
  static const std::regex english(
      R"(^(?:(?:so|ok|okay|and|then|well|right|yes|alright|also|now|today|tomorrow|later|first|next)\W+)*([A-Za-z]+)(?:'ll|\s+(?:will|shall|must|(?:is|are|am)\s+going\s+to|(?:need|needs|have|has)\s+to))\s+(?:(?:also|then|first|now)\s+)?([A-Za-z]+))",
      std::regex::icase);
  const std::string s = trim(sentence);
  std::smatch m;
  if (std::regex_search(s, m, english)) {
    const std::string who = m[1].str();
    const std::string lower = to_lower(who);
    const std::string verb = to_lower(m[2].str());
    if (weak_verb(verb)) return std::nullopt;
    if (lower == "i") return ActionOwner{"I", verb};
    if (lower == "we") return ActionOwner{"we", verb};
    // A name: spelled with a capital, and no word that only sounds like a subject.
    if (!std::isupper(static_cast<unsigned char>(who[0])) || nobody(lower)) return std::nullopt;
    return ActionOwner{who, verb};
  }
  static const std::regex chinese(R"(^(我们|我)(会|将|来|负责|需要|要|得)(.+))");
  if (std::regex_search(s, m, chinese)) return ActionOwner{m[1].str(), m[2].str()};
  return std::nullopt;
}

}  // namespace kestova
