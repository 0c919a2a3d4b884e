// The words a generated note is framed with in its output language: the built-in templates'
// names and section titles, and the phrases of a follow-up message. The extracted sentences
// themselves stay in the language they were spoken in. Languages without a translation here
// are framed in English.
#pragma once

#include "templates/template_catalogue.hpp"

#include <string>
#include <string_view>

namespace kestova {

struct FollowUpPhrases {
  std::string greeting;
  std::string thanks;
  std::string next_steps;
  std::string closing;
};

// What a generated note says where the meeting gave a section nothing, and the line that
// opens a note framed in another language than the one it quotes (empty for English).
struct NotePhrases {
  std::string no_decisions;
  std::string no_actions;
  std::string no_risks;
  std::string no_questions;
  std::string no_follow_up;
  std::string nothing_on_topic;
  std::string spoken_language_line;
  std::string we;  // the owner of what "we" will do
};

// A user template's titles are the user's own and stay as written.
[[nodiscard]] std::string section_title_in(const NoteTemplate& t, const TemplateSection& section,
                                           std::string_view language);
[[nodiscard]] std::string template_name_in(const NoteTemplate& t, std::string_view language);
[[nodiscard]] const FollowUpPhrases& follow_up_phrases_in(std::string_view language);
[[nodiscard]] const NotePhrases& note_phrases_in(std::string_view language);

}  // namespace kestova
