/*
 * Mixes interleaved device samples down to mono and queues them until fixed-size blocks can be cut
 * from the front.
 */
#include "system_audio/mono_blocks.h"

#include <algorithm>

#include "audio/level_meter.h"

namespace kestova::system_audio {

std::vector<float> mix_to_mono(audio_host::SampleBuffer buffer, std::uint16_t channels) {
  return std::visit(
      [channels](auto samples) {
        // Zero channels count as one, which keeps the divisions below defined.
        const std::size_t width = channels > 1 ? channels : 1;
        // Integer division drops a partial frame: 7 stereo samples give 3 values.
        std::vector<float> mono(samples.size() / width);
        for (std::size_t frame = 0; frame < mono.size(); ++frame) {
          float sum = 0.0f;
          for (std::size_t channel = 0; channel < width; ++channel) {
            sum += audio::to_unit(samples[frame * width + channel]);
          }
          mono[frame] = sum / static_cast<float>(width);
        }
        return mono;
      },
      buffer);
}

void MonoBlocks::append(std::span<const float> samples) {
  std::lock_guard lock(mutex_);
  pending_.insert(pending_.end(), samples.begin(), samples.end());
}

std::optional<std::vector<float>> MonoBlocks::take(bool force) {
  std::lock_guard lock(mutex_);
  // With 5000 samples waiting, unforced calls give 2048, 2048, then nothing; a forced call gives
  // the last 904. An empty queue gives nullopt even when forced, which ends the loop in
  // send_blocks.
  if (pending_.size() < kBlockSamples && !(force && !pending_.empty())) return std::nullopt;
  const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(std::min(pending_.size(), kBlockSamples));
  std::vector<float> block(pending_.begin(), end);
  pending_.erase(pending_.begin(), end);
  return block;
}

}  // namespace kestova::system_audio
