#pragma once
// The sound of a loopback stream as the page receives it: mono floats in blocks of
// kBlockSamples, the last block of a capture shorter.
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "audio_host/audio_host.h"

namespace kestova::system_audio {

inline constexpr std::size_t kBlockSamples = 2048;

// One float per whole frame of `buffer` (`channels` interleaved samples; a trailing partial
// frame is ignored): the mean of the frame's samples, each converted to −1..1.
[[nodiscard]] std::vector<float> mix_to_mono(audio_host::SampleBuffer buffer, std::uint16_t channels);

// Mono samples waiting to become blocks. Any thread; each call locks briefly.
class MonoBlocks final {
 public:
  void append(std::span<const float> samples);
  // The oldest kBlockSamples samples once that many wait; with `force`, whatever waits (none
  // when nothing does).
  [[nodiscard]] std::optional<std::vector<float>> take(bool force);

 private:
  std::mutex mutex_;
  std::vector<float> pending_;
};

}  // namespace kestova::system_audio
