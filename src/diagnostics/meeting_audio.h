#pragma once
// Meeting audio on the user's disk: one folder per meeting under the recordings folder, one
// WAV file per track.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::diagnostics {

// The recordings folder (the application data folder joined with "meeting-recordings"); not
// created here. Fails with "Could not resolve app data directory: …".
[[nodiscard]] std::expected<std::filesystem::path, std::string> meeting_recordings_dir();

struct SavedAudio {
  std::filesystem::path path;  // the file that now holds the stretch
  std::uint64_t size_bytes;    // decoded bytes received
  std::uint64_t start_sample;  // where the stretch's samples begin among the samples of that file
};

// Saves one recorded stretch, sent as a base64 WAV file, for a meeting and track.
// The first stretch becomes "{track}.wav". A later 16 kHz mono 16-bit stretch is appended in
// place to the samples of that file (costing its own size, not the file's) when it has the same
// format; any other stretch is kept whole in the first free "{track}-2.wav", "{track}-3.wav" ….
// New files are written beside their final name and renamed into place, and an append is cut
// back when it fails, so a failed save leaves the earlier samples as they were. A file whose
// header lags its length (a save cut short) is repaired first.
[[nodiscard]] std::expected<SavedAudio, std::string> save_meeting_audio(std::string_view meeting_id,
                                                                        std::string_view track,
                                                                        std::string_view body_base64);

// The longest window one read answers, so a caller never holds much more than a few seconds.
inline constexpr std::uint64_t kAudioWindowMaxMs = 5'000;

// A window of a track's samples: 16 kHz mono 16-bit, little-endian.
struct AudioWindow {
  std::string pcm;
  std::uint64_t start_ms;
  std::uint64_t samples;   // samples in `pcm`: fewer than asked for at the end of the track
  std::uint64_t track_ms;  // how long the readable samples of the track are
  // The file's header does not describe its samples (a save cut short, a file cut off): the
  // samples that are there are read all the same.
  bool damaged;
};

// Reads `length_ms` (1 to kAudioWindowMaxMs) of "{track}.wav" of a meeting from `start_ms` on,
// with the names and folder of save_meeting_audio. A link in place of the meeting's folder or
// the file is not followed; a file that is no recording, or a window starting at or after the
// end of the samples, is an error.
[[nodiscard]] std::expected<AudioWindow, std::string> read_meeting_audio_window(std::string_view meeting_id,
                                                                                std::string_view track,
                                                                                std::uint64_t start_ms,
                                                                                std::uint64_t length_ms);

// Repairs the recordings whose header lags their length (a save cut short by a crash); answers
// the files repaired. Run at start-up.
[[nodiscard]] std::vector<std::filesystem::path> repair_meeting_recordings();

}  // namespace kestova::diagnostics
