/*
 * Reduces a device buffer of any sample format to one meter level.
 */
#include "audio/level_meter.h"

#include <algorithm>
#include <cmath>

namespace kestova::audio {

float buffer_level(audio_host::SampleBuffer buffer, double gain) {
  const double rms = std::visit(
      [](auto samples) {
        if (samples.empty()) return 0.0;
        double sum = 0.0;
        for (auto sample : samples) {
          const double x = to_unit(sample);
          sum += x * x;
        }
        return std::sqrt(sum / static_cast<double>(samples.size()));
      },
      buffer);
  // With a gain of 8, an RMS of 0.05 gives 0.4, and 0.125 or more gives 1.
  const float level = static_cast<float>(gain * rms);
  // NaN passes through unclamped, and float_json later writes it as null.
  if (std::isnan(level)) return level;
  return std::clamp(level, 0.0f, 1.0f);
}

}  // namespace kestova::audio
