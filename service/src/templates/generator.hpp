// The extractive note generator: fills each section of a template with sentences of the
// meeting's final transcript, ranked by how central they are, the user's typed notes raising the
// sentences like them (templates/sentence_rank.hpp). Near-duplicates are dropped, each sentence
// goes to one section, the one its cues fit (templates/note_cues.hpp), and a section nothing
// fits says so. A meeting without a transcript is told from the typed notes. Deterministic for
// equal input.
#pragma once

#include "common/deadline.hpp"
#include "meetings/meetings.hpp"
#include "templates/template_catalogue.hpp"

#include <string>
#include <vector>

namespace kestova {

struct GeneratedSection {
  std::string section_id;
  std::string kind;
  std::string title;
  std::string content;
};

struct GeneratorInput {
  std::vector<TranscriptRow> transcript;
  std::string note;
  std::string meeting_title;
  // The output language: it frames the note (headings, the follow-up message), see output_language.hpp.
  std::string language = "en";
  const NoteTemplate* note_template = nullptr;
  Deadline deadline;
};

struct GeneratedNote {
  bool ok = false;
  std::string error_message;
  std::string title;
  std::string markdown;
  std::vector<GeneratedSection> sections;
  std::string short_summary;
};

// Throws DeadlineExceeded when input.deadline passes before the note is done.
[[nodiscard]] GeneratedNote generate_note(const GeneratorInput& input);

// Sections of an edited note: "## Title" blocks matched to the template's sections by title,
// as written in English or in the output's language.
[[nodiscard]] std::vector<GeneratedSection> sections_from_markdown(const std::string& markdown, const NoteTemplate* t,
                                                                   const std::string& language);
[[nodiscard]] nlohmann::json sections_json(const std::vector<GeneratedSection>& sections);

}  // namespace kestova
