// One final transcript result of a live meeting, as the recogniser settled it.
#pragma once

#include <cstdint>
#include <string>

namespace kestova {

struct FinalSegment {
  std::string segment_id;
  std::string track;
  std::string speaker;
  std::string text;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
};

}  // namespace kestova
