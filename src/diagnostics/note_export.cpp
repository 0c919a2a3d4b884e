#include "diagnostics/note_export.h"

#include <set>
#include <system_error>

#include "common/case_fold.h"
#include "common/unicode_text.h"
#include "diagnostics/downloads.h"
#include "diagnostics/file_io.h"
#include "diagnostics/safe_file_name.h"
#include "lib/text.h"

namespace kestova::diagnostics {
namespace fs = std::filesystem;
namespace {

// Writes the note as the new file `file`: true when written, false when the name is taken
// (what has it stays untouched).
std::expected<bool, std::string> write_if_new(const fs::path& file, std::string_view trimmed_markdown) {
  const auto written =
      file_io::create_new_file(file, text::concat(trimmed_markdown, '\n'), file_io::FileAccess::by_umask);
  if (written) return true;
  if (written.error() == std::errc::file_exists) return false;
  return std::unexpected(text::concat("Could not write note export: ", written.error().message()));
}

}  // namespace

std::expected<fs::path, std::string> export_note_markdown(std::string_view file_name, std::string_view markdown) {
  const std::string_view trimmed = unicode::trim_white_space(markdown);
  if (trimmed.empty()) return std::unexpected("Note export is empty.");
  auto downloads = ensure_downloads_folder();
  if (!downloads) return std::unexpected(downloads.error());

  // The wished name; when taken, the name with the time; when that is taken too, with a number
  // after the time. No export ever replaces a file.
  const std::string name = safe_file_name(file_name);
  const std::string stamped = text::concat(file_name_stem(name), '-', unix_seconds_now());
  for (int n = 1;; ++n) {
    const fs::path target = *downloads / (n == 1   ? name
                                          : n == 2 ? text::concat(stamped, ".md")
                                                   : text::concat(stamped, '-', n - 1, ".md"));
    auto written = write_if_new(target, trimmed);
    if (!written) return std::unexpected(written.error());
    if (*written) return target;
  }
}

std::expected<fs::path, std::string> export_local_notes_batch(std::span<const NoteMarkdownExport> notes) {
  if (notes.empty()) return std::unexpected("No notes to export.");
  auto downloads = ensure_downloads_folder();
  if (!downloads) return std::unexpected(downloads.error());

  const fs::path folder = *downloads / text::concat("kestova-penvale-notes-", unix_seconds_now());
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return std::unexpected(text::concat("Could not create export folder: ", error.message()));

  std::set<std::string> used;
  for (const NoteMarkdownExport& note : notes) {
    const std::string_view trimmed = unicode::trim_white_space(note.markdown);
    if (trimmed.empty()) continue;
    const std::string safe = safe_file_name(note.file_name);
    std::string name = safe;
    for (int n = 2;; ++n) {
      if (!used.contains(unicode::fold_case(name))) {
        auto written = write_if_new(folder / name, trimmed);
        if (!written) return std::unexpected(written.error());
        if (*written) break;
      }
      name = text::concat(file_name_stem(safe), '-', n, ".md");
    }
    used.insert(unicode::fold_case(name));
  }

  if (used.empty()) {
    fs::remove(folder, error);
    return std::unexpected("No exportable notes.");
  }
  return folder;
}

}  // namespace kestova::diagnostics
