// PCM blocks of the live socket: decoding, loudness, and the per-meeting chunk ledger.
#pragma once

#include "common/json.hpp"
#include "storage/db.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestova {

inline constexpr std::size_t kChunkBytes = 6400;  // 200 ms of 16 kHz mono s16le
inline constexpr std::int64_t kChunkMs = 200;

[[nodiscard]] std::vector<std::int16_t> pcm_samples(const std::string& bytes);  // little-endian s16
[[nodiscard]] double rms(std::span<const std::int16_t> samples);                // full scale = 1.0

struct ChunkRecord {
  std::int64_t meeting_id = 0;
  std::string track;
  std::int64_t seq = 0;
  std::int64_t timestamp_ms = 0;
  double rms = 0;
  std::optional<std::string> pcm;  // kept only when the meeting asked to save audio
};

// Throws DbError when the meeting no longer exists.
void record_chunk(Db& db, const ChunkRecord& chunk);

// Per track of `tracks`: the seq after the highest one received in the track's current run (0
// for a track with none), so that a resuming client sends again whatever was on its way when
// its socket went down.
[[nodiscard]] json next_expected_seqs(Db& db, std::int64_t meeting_id, const json& tracks);
// Where a meeting's recorded audio stands in meeting time: its end (the latest chunk's end), and
// per track the meeting time of the current run's seq 0 (a run's seq starts again at 0 when the
// client resumes after a pause).
struct AudioClock {
  std::int64_t end_ms = 0;
  std::map<std::string, std::int64_t> run_offsets_ms;
};
[[nodiscard]] AudioClock audio_clock(Db& db, std::int64_t meeting_id);

// {"meeting_id", "tracks": {track: {"received", "seqs", "missing", "duplicates", "max_seq"}}}
[[nodiscard]] json audio_stats(Db& db, std::int64_t meeting_id);

}  // namespace kestova
