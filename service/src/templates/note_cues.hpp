// What a sentence of a meeting is: a decision, a risk, a question, a next step, or an action
// item, which needs someone who acts (a name, "I" or "we") and a verb. Sentences are read as
// a reader sees them (common/readable_text.hpp). English cues, with the few Chinese ones that
// mark the same things.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestova {

[[nodiscard]] bool decision_sentence(std::string_view sentence);
[[nodiscard]] bool risk_sentence(std::string_view sentence);
[[nodiscard]] bool next_step_sentence(std::string_view sentence);
// Greetings, thanks and goodbyes, and remarks of a word or two: nothing a note should quote.
[[nodiscard]] bool small_talk(std::string_view sentence);

struct ActionOwner {
  std::string who;  // a name as spoken, or "I" or "we" (also "我", "我们")
  std::string verb;
};
// The owner and verb of an action item: "Ben will send…", "I'll check…", "we need to fix…".
[[nodiscard]] std::optional<ActionOwner> action_owner(std::string_view sentence);

}  // namespace kestova
