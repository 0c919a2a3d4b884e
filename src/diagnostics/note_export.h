#pragma once
// Markdown exports of notes into the Downloads folder.
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kestova::diagnostics {

// Writes the trimmed Markdown and a line feed as a safe-named file in the Downloads folder; an
// existing name gets "-{seconds}" before ".md". Answers the file's path.
[[nodiscard]] std::expected<std::filesystem::path, std::string> export_note_markdown(std::string_view file_name,
                                                                                     std::string_view markdown);

// One note of a batch export.
struct NoteMarkdownExport {
  std::string file_name;
  std::string markdown;
};

// Writes every note with text into a new folder "kestova-penvale-notes-{seconds}" in the
// Downloads folder, names made unique ("-2", "-3" …) without regard to letter case. Answers the
// folder's path; a batch without any text leaves no folder behind.
[[nodiscard]] std::expected<std::filesystem::path, std::string> export_local_notes_batch(
    std::span<const NoteMarkdownExport> notes);

}  // namespace kestova::diagnostics
