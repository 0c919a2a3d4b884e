#include "live/audio.hpp"

#include "common/time_util.hpp"

#include <cmath>
#include <map>
#include <set>

namespace kestova {

std::vector<std::int16_t> pcm_samples(const std::string& bytes) {
  // An odd last byte is dropped. Each byte goes through uint8_t to avoid sign extension: 0x00 0x80
  // gives -32768.
  std::vector<std::int16_t> out(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] =
        std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i])) | (std::uint16_t(std::uint8_t(bytes[2 * i + 1])) << 8));
  return out;
}

double rms(std::span<const std::int16_t> samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (auto s : samples) {
    // Scales -32768 to -1.0, so a constant 16384 gives 0.5.
    const double v = s / 32768.0;
    sum += v * v;
  }
  return std::sqrt(sum / double(samples.size()));
}

void record_chunk(Db& db, const ChunkRecord& c) {
  auto s = db.prepare(
      "INSERT INTO audio_chunks(meeting_id, track, seq, timestamp_ms, rms, received_at, pcm) VALUES(?, ?, ?, ?, ?, ?, "
      "?)");
  s.bind(1, c.meeting_id).bind(2, c.track).bind(3, c.seq).bind(4, c.timestamp_ms).bind(5, c.rms).bind(6, now_ms());
  // Without saved audio the row still goes in, with a null blob, so the statistics still count the
  // chunk.
  if (c.pcm)
    s.bind_blob(7, *c.pcm);
  else
    s.bind_null(7);
  s.run();
}

json next_expected_seqs(Db& db, std::int64_t meeting_id, const json& tracks) {
  json next = json::object();
  for (const auto& track : tracks) next[track.get<std::string>()] = 0;
  // Counted in the track's current run: a resume after a pause numbers its chunks from 0 again.
  auto s = db.prepare(
      "SELECT c.track, MAX(c.seq) FROM audio_chunks c WHERE c.meeting_id = ?1 AND c.id >= "
      "(SELECT MAX(r.id) FROM audio_chunks r WHERE r.meeting_id = ?1 AND r.track = c.track AND r.seq = 0) "
      "GROUP BY c.track");
  s.bind(1, meeting_id);
  while (s.step())
    if (next.contains(s.text(0))) next[s.text(0)] = s.integer(1) + 1;
  return next;
}

AudioClock audio_clock(Db& db, std::int64_t meeting_id) {
  AudioClock clock;
  auto end = db.prepare("SELECT COALESCE(MAX(timestamp_ms) + ?, 0) FROM audio_chunks WHERE meeting_id = ?");
  end.bind(1, kChunkMs).bind(2, meeting_id);
  if (end.step()) clock.end_ms = end.integer(0);
  auto latest = db.prepare(
      "SELECT track, timestamp_ms - seq * ? FROM audio_chunks WHERE id IN "
      "(SELECT MAX(id) FROM audio_chunks WHERE meeting_id = ? GROUP BY track)");
  latest.bind(1, kChunkMs).bind(2, meeting_id);
  while (latest.step()) clock.run_offsets_ms[latest.text(0)] = latest.integer(1);
  return clock;
}

json audio_stats(Db& db, std::int64_t meeting_id) {
  std::map<std::string, std::vector<std::int64_t>> seqs;
  auto s = db.prepare("SELECT track, seq FROM audio_chunks WHERE meeting_id = ? ORDER BY id");
  s.bind(1, meeting_id);
  while (s.step()) seqs[s.text(0)].push_back(s.integer(1));

  json tracks = json::object();
  for (const auto& [track, list] : seqs) {
    std::set<std::int64_t> seen;
    std::set<std::int64_t> duplicates;
    std::int64_t max_seq = -1;
    // Sequence numbers 0, 2, 2, 5 give missing 1, 3, 4, duplicate 2 and max_seq 5.
    for (auto q : list) {
      if (!seen.insert(q).second) duplicates.insert(q);
      max_seq = std::max(max_seq, q);
    }
    json missing = json::array();
    // Counts from 0 to the highest number seen, so chunks lost after that one don't show.
    for (std::int64_t q = 0; q <= max_seq; ++q)
      if (!seen.count(q)) missing.push_back(q);
    tracks[track] = {{"received", list.size()},
                     {"seqs", list},
                     {"missing", missing},
                     {"duplicates", json(std::vector<std::int64_t>(duplicates.begin(), duplicates.end()))},
                     {"max_seq", max_seq}};
  }
  return {{"meeting_id", std::to_string(meeting_id)}, {"tracks", tracks}};
}

}  // namespace kestova
