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
  // An empty id passes this test, so the caller has to reject empty names itself.
  return std::ranges::all_of(id, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Counting starts at 2 because "{track}.wav" is the first. With mic.wav and mic-2.wav present,
// track "mic" gets mic-3.wav.
fs::path first_free_sibling(const fs::path& folder, std::string_view track) {
  for (std::uint64_t n = 2;; ++n) {
    fs::path candidate = folder / text::concat(track, '-', n, ".wav");
    if (!file_io::entry_exists(candidate)) return candidate;
  }
}

constexpr std::uint64_t kSamplesPerMs = kRecordingSampleRate / 1000;
constexpr std::uint64_t kBytesPerSample = 2;

// The file that holds a stretch and where the stretch begins among its samples.
struct StoredStretch {
  fs::path path;
  std::uint64_t start_sample;
};

// Checks and trims the ids that name a meeting's folder and a track's file.
std::expected<void, std::string> check_ids(std::string_view& meeting_id, std::string_view& track) {
  meeting_id = unicode::trim_white_space(meeting_id);
  track = unicode::trim_white_space(track);
  if (meeting_id.empty() || track.empty()) return std::unexpected("meeting_id and track are required.");
  if (!is_path_safe_id(meeting_id)) return std::unexpected("Invalid meeting_id for local audio path.");
  if (!is_path_safe_id(track)) return std::unexpected("Invalid track for local audio path.");
  return {};
}

// Writes `body` for `track` in `folder` and answers where it is kept.
std::expected<StoredStretch, std::error_code> store_stretch(const fs::path& folder, std::string_view track,
                                                            std::string_view body) {
  const fs::path main_file = folder / text::concat(track, ".wav");
  if (!file_io::entry_exists(main_file)) {
    if (auto written = file_io::replace_file(main_file, body); !written) return std::unexpected(written.error());
    return StoredStretch{main_file, 0};
  }
  auto stored = recording_file::inspect(main_file);
  if (stored && !stored->header_current) {
    if (auto repaired = recording_file::repair(main_file, *stored); !repaired) return std::unexpected(repaired.error());
    stored->header_current = true;
  }
  if (const auto added = parse_recording_wav(body, body.size()); added && stored) {
    const std::string_view samples = body.substr(added->data_offset, added->data_bytes);
    auto appended = recording_file::append(main_file, *stored, samples);
    if (appended) return StoredStretch{main_file, stored->data_bytes / kBytesPerSample};
    // A recording that cannot grow any more is followed by a file of its own.
    if (appended.error() != std::errc::value_too_large) return std::unexpected(appended.error());
  }
  const fs::path sibling = first_free_sibling(folder, track);
  if (auto written = file_io::replace_file(sibling, body); !written) return std::unexpected(written.error());
  return StoredStretch{sibling, 0};
}

bool is_link(const fs::path& path) {
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(path, error));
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
  if (auto ids = check_ids(meeting_id, track); !ids) return std::unexpected(ids.error());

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
  return SavedAudio{folder / stored->path.filename(), body->size(), stored->start_sample};
}

std::expected<AudioWindow, std::string> read_meeting_audio_window(std::string_view meeting_id, std::string_view track,
                                                                  std::uint64_t start_ms, std::uint64_t length_ms) {
  if (auto ids = check_ids(meeting_id, track); !ids) return std::unexpected(ids.error());
  if (length_ms == 0 || length_ms > kAudioWindowMaxMs) {
    return std::unexpected(text::concat("The audio window must be 1 to ", kAudioWindowMaxMs, " ms long."));
  }
  auto recordings = meeting_recordings_dir();
  if (!recordings) return std::unexpected(recordings.error());
  constexpr std::string_view kLink = "Local audio is a link; links are not followed.";
  constexpr std::string_view kMissing = "No local audio for this meeting and track.";
  auto held = file_io::HeldFolder::open_below(*recordings, std::string(meeting_id), false);
  if (!held && held.error() == std::errc::too_many_symbolic_link_levels) return std::unexpected(std::string(kLink));
  if (!held && held.error() == std::errc::no_such_file_or_directory) return std::unexpected(std::string(kMissing));
  if (!held)
    return std::unexpected(text::concat("Failed to open the recordings of the meeting: ", held.error().message()));
  const fs::path file = held->io_path() / text::concat(track, ".wav");
  if (is_link(file)) return std::unexpected(std::string(kLink));
  if (!file_io::entry_exists(file)) return std::unexpected(std::string(kMissing));

  const auto layout = recording_file::inspect(file);
  if (!layout) return std::unexpected("Local audio file is damaged: it is not a 16 kHz mono 16-bit recording.");
  const std::uint64_t track_samples = layout->data_bytes / kBytesPerSample;
  const std::uint64_t track_ms = track_samples / kSamplesPerMs;
  if (start_ms >= track_ms) {
    return std::unexpected(text::concat("The audio window starts after the end of the recording (", track_ms, " ms)."));
  }
  const std::uint64_t first = start_ms * kSamplesPerMs;
  const std::uint64_t count = std::min(length_ms * kSamplesPerMs, track_samples - first);
  auto pcm = file_io::read_file_at(file, layout->data_offset + first * kBytesPerSample, count * kBytesPerSample);
  if (!pcm) return std::unexpected(text::concat("Failed to read audio file: ", pcm.error().message()));
  const std::uint64_t samples = pcm->size() / kBytesPerSample;
  pcm->resize(samples * kBytesPerSample);
  return AudioWindow{std::move(*pcm), start_ms, samples, track_ms, !layout->header_current};
}

std::vector<fs::path> repair_meeting_recordings() {
  auto recordings = meeting_recordings_dir();
  // An unknown data folder gives the same empty list as having nothing to repair.
  if (!recordings) return {};
  return recording_file::repair_all(*recordings);
}

}  // namespace kestova::diagnostics
