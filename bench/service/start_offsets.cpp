#include "start_offsets.hpp"

#include <algorithm>

namespace kestova::bench {

test::SpokenTrack delayed(const test::SpokenTrack& track, std::size_t samples) {
  test::SpokenTrack out = track;
  out.pcm = std::string(samples * 2, '\0') + track.pcm;
  out.pcm.resize((out.pcm.size() + 6399) / 6400 * 6400, '\0');
  const auto ms = std::int64_t(samples / 16);
  for (auto& [from, to] : out.spans_ms) from += ms, to += ms;
  return out;
}

Spread spread(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

}  // namespace kestova::bench
