#include "diagnostics/meeting_audio.h"

#include <algorithm>
#include <system_error>

#include "common/base64.h"
#include "common/unicode_text.h"
#include "diagnostics/file_io.h"
#include "diagnostics/recording_file.h"
#include "diagnostics/recording_wav.h"
#include "lib/paths.h"
#include "lib/text.h"

namespace kestova::diagnostics {
namespace fs = std::filesystem;
namespace {

// Letters, digits, "-" and "_" only: never path syntax.
bool is_path_safe_id(std::string_view id) {
  return std::ranges::all_of(id, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

fs::path first_free_sibling(const fs::path& folder, std::string_view track) {
  for (std::uint64_t n = 2;; ++n) {
    fs::path candidate = folder / text::concat(track, '-', n, ".wav");
    if (!file_io::entry_exists(candidate)) return candidate;
  }
}

// Writes `body` for `track` in `folder` and answers the file that holds it.
std::expected<fs::path, std::error_code> store_stretch(const fs::path& folder, std::string_view track,
                                                       std::string_view body) {
  const fs::path main_file = folder / text::concat(track, ".wav");
  if (!file_io::entry_exists(main_file)) {
    if (auto written = file_io::replace_file(main_file, body); !written) return std::unexpected(written.error());
    return main_file;
  }
  auto stored = recording_file::inspect(main_file);
  if (stored && !stored->header_current) {
    if (auto repaired = recording_file::repair(main_file, *stored); !repaired) return std::unexpected(repaired.error());
    stored->header_current = true;
  }
  if (const auto added = parse_recording_wav(body, body.size()); added && stored) {
    const std::string_view samples = body.substr(added->data_offset, added->data_bytes);
    auto appended = recording_file::append(main_file, *stored, samples);
    if (appended) return main_file;
    // A recording that cannot grow any more is followed by a file of its own.
    if (appended.error() != std::errc::value_too_large) return std::unexpected(appended.error());
  }
  const fs::path sibling = first_free_sibling(folder, track);
  if (auto written = file_io::replace_file(sibling, body); !written) return std::unexpected(written.error());
  return sibling;
}

}  // namespace

std::expected<fs::path, std::string> meeting_recordings_dir() {
  const fs::path app_data = paths::app_data_dir();
  if (!app_data.is_absolute()) {
    return std::unexpected("Could not resolve app data directory: the home folder is unknown (HOME is not set)");
  }
  return app_data / "meeting-recordings";
}

std::expected<SavedAudio, std::string> save_meeting_audio(std::string_view meeting_id, std::string_view track,
                                                          std::string_view body_base64) {
  meeting_id = unicode::trim_white_space(meeting_id);
  track = unicode::trim_white_space(track);
  if (meeting_id.empty() || track.empty()) return std::unexpected("meeting_id and track are required.");
  if (!is_path_safe_id(meeting_id)) return std::unexpected("Invalid meeting_id for local audio path.");
  if (!is_path_safe_id(track)) return std::unexpected("Invalid track for local audio path.");

  auto body = decode_base64(body_base64);
  if (!body) return std::unexpected(text::concat("Invalid base64 audio body: ", body.error()));
  if (body->empty()) return std::unexpected("Audio body is empty.");

  auto recordings = meeting_recordings_dir();
  if (!recordings) return std::unexpected(recordings.error());
  if (auto created = file_io::create_private_folders(*recordings); !created) {
    return std::unexpected(text::concat("Failed to create recordings dir: ", created.error().message()));
  }
  const fs::path folder = *recordings / meeting_id;
  auto held = file_io::HeldFolder::open_below(*recordings, std::string(meeting_id), true);
  if (!held && held.error() == std::errc::too_many_symbolic_link_levels) {
    return std::unexpected(text::concat("Failed to create recordings dir: ", folder.string(),
                                        " is a link, and recordings are kept only in the recordings folder itself"));
  }
  if (!held) return std::unexpected(text::concat("Failed to create recordings dir: ", held.error().message()));

  auto stored = store_stretch(held->io_path(), track, *body);
  if (!stored) return std::unexpected(text::concat("Failed to write audio file: ", stored.error().message()));
  return SavedAudio{folder / stored->filename(), body->size()};
}

std::vector<fs::path> repair_meeting_recordings() {
  auto recordings = meeting_recordings_dir();
  if (!recordings) return {};
  return recording_file::repair_all(*recordings);
}

}  // namespace kestova::diagnostics
