// The recogniser cuts audio into 10 ms frames counted from a track's first sample, and on clean
// synthetic speech where those frames fall decides some marginal words: the bench's sentences
// in the HTS voice, decoded by pocketsphinx_continuous, lose no word as made and three to six
// when they merely start 2 to 8 ms later. A word error rate is therefore taken at several start
// offsets within one frame and told as its median and range: one offset alone says more about
// where the frames fell than about the path the audio took.
#pragma once

#include "service_client.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace kestova::bench {

// In samples at 16 kHz: 0 to 8.75 ms in steps of 1.25 ms.
inline constexpr std::array<std::size_t, 8> kStartOffsetSamples{0, 20, 40, 60, 80, 100, 120, 140};

// The same track with `samples` of silence ahead of it (its sentence spans moved with it).
[[nodiscard]] test::SpokenTrack delayed(const test::SpokenTrack& track, std::size_t samples);

struct Spread {
  double median = 0, low = 0, high = 0;
};

[[nodiscard]] Spread spread(std::vector<double> values);

}  // namespace kestova::bench
