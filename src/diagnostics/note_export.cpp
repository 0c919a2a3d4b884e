#include "diagnostics/note_export.h"

#include <set>
#include <system_error>

#include "common/ascii.h"
#include "common/unicode_text.h"
#include "diagnostics/downloads.h"
#include "diagnostics/file_io.h"
#include "diagnostics/safe_file_name.h"
#include "lib/text.h"

namespace kestova::diagnostics {
namespace fs = std::filesystem;
namespace {

std::expected<void, std::string> write_note(const fs::path& file, std::string_view trimmed_markdown) {
  if (auto written = file_io::replace_file(file, text::concat(trimmed_markdown, '\n')); !written) {
    return std::unexpected(text::concat("Could not write note export: ", written.error().message()));
  }
  return {};
}

}  // namespace

std::expected<fs::path, std::string> export_note_markdown(std::string_view file_name, std::string_view markdown) {
  const std::string_view trimmed = unicode::trim_white_space(markdown);
  if (trimmed.empty()) return std::unexpected("Note export is empty.");
  auto downloads = ensure_downloads_folder();
  if (!downloads) return std::unexpected(downloads.error());

  const std::string name = safe_file_name(file_name);
  fs::path target = *downloads / name;
  if (file_io::entry_exists(target)) {
    target = *downloads / text::concat(file_name_stem(name), '-', unix_seconds_now(), ".md");
  }
  if (auto written = write_note(target, trimmed); !written) return std::unexpected(written.error());
  return target;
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
    for (int n = 2; used.contains(ascii::lower(name)) || file_io::entry_exists(folder / name); ++n) {
      name = text::concat(file_name_stem(safe), '-', n, ".md");
    }
    used.insert(ascii::lower(name));
    if (auto written = write_note(folder / name, trimmed); !written) return std::unexpected(written.error());
  }

  if (used.empty()) {
    fs::remove(folder, error);
    return std::unexpected("No exportable notes.");
  }
  return folder;
}

}  // namespace kestova::diagnostics
