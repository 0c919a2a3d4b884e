// The result frames of a live meeting that its socket has not yet written, oldest first.
// A socket that takes the meeting over (a resume) sends them before anything newer, so what
// was recognised while the meeting had no socket, or was still queued for a socket that went
// away, reaches the client once and in order. A partial is only worth sending while its
// utterance runs: each track keeps its newest partial only, and none once a final settles it.
//
// Without audio no new results come, so what waits here is bounded by the audio a lane held
// when the socket went and by the frames that socket had not yet written.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <vector>

namespace kestova {

struct BackloggedResult {
  std::uint64_t number = 0;  // increasing within the meeting
  nlohmann::json frame;
};

class ResultBacklog final {
 public:
  // Keeps a frame until it is written; returns it numbered.
  BackloggedResult add(nlohmann::json frame);
  // The owning socket wrote every frame up to this number.
  void written(std::uint64_t number);
  // The meeting's utterances start afresh (a new recogniser session): partials are void.
  void drop_partials();
  [[nodiscard]] std::vector<BackloggedResult> pending() const { return {entries_.begin(), entries_.end()}; }

 private:
  std::deque<BackloggedResult> entries_;
  std::uint64_t next_ = 1;
};

}  // namespace kestova
