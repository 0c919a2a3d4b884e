// Live insight events drawn from final transcript results: action items, decisions,
// open questions and a topic change every few minutes of meeting audio.
#pragma once

#include "meetings/final_segment.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

inline constexpr std::int64_t kTopicIntervalMs = 180000;

class InsightTracker final {
 public:
  // Events for one final result; event ids derive from the segment id, so they are
  // unique within a meeting.
  [[nodiscard]] std::vector<nlohmann::json> events_for(const FinalSegment& segment);

 private:
  std::optional<std::int64_t> last_topic_ms_;
  std::string topic_key_;
};

}  // namespace kestova
