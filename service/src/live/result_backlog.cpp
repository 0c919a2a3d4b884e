/*
 * Holds result frames in the order they were added until they are reported written. Numbers only
 * rise and new entries go to the back, which is why written() can work from the front alone.
 */
#include "live/result_backlog.hpp"

#include <algorithm>

namespace kestova {
namespace {

bool is_partial(const nlohmann::json& frame) { return frame.value("type", "") == "transcript.partial"; }

// A newer partial of the track replaces its older one; a final settles the utterance.
bool supersedes_partials(const nlohmann::json& frame) {
  const auto type = frame.value("type", "");
  return type == "transcript.partial" || type == "transcript.final";
}

}  // namespace

BackloggedResult ResultBacklog::add(nlohmann::json frame) {
  if (supersedes_partials(frame)) {
    const auto track = frame.value("track", "");
    // With partials 4 (mic) and 5 (system) held, a mic final removes 4 and becomes 6, so the
    // numbers kept may have gaps.
    std::erase_if(entries_, [&](const BackloggedResult& r) {
      return is_partial(r.frame) && r.frame.value("track", "") == track;
    });
  }
  entries_.push_back({next_++, std::move(frame)});
  return entries_.back();
}

// Confirms everything up to `number`, so a repeated or older number removes nothing more.
void ResultBacklog::written(std::uint64_t number) {
  while (!entries_.empty() && entries_.front().number <= number) entries_.pop_front();
}

void ResultBacklog::drop_partials() {
  std::erase_if(entries_, [](const BackloggedResult& r) { return is_partial(r.frame); });
}

}  // namespace kestova
