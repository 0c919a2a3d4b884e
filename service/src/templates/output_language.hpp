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

// A user template's titles are the user's own and stay as written.
[[nodiscard]] std::string section_title_in(const NoteTemplate& t, const TemplateSection& section,
                                           std::string_view language);
[[nodiscard]] std::string template_name_in(const NoteTemplate& t, std::string_view language);
[[nodiscard]] const FollowUpPhrases& follow_up_phrases_in(std::string_view language);

}  // namespace kestova
