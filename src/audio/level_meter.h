#pragma once
// The capture meters: a level from the RMS of a buffer, scaled by the meter's gain.
#include "audio_host/audio_host.h"

namespace kestova::audio {

// A sample as a float in −1..1: s / 32767 for signed 16-bit, (u / 65535) × 2 − 1 for unsigned
// 16-bit, floats as they are.
[[nodiscard]] constexpr float to_unit(std::int16_t sample) { return static_cast<float>(sample) / 32767.0f; }
[[nodiscard]] constexpr float to_unit(std::uint16_t sample) {
  return static_cast<float>(sample) / 65535.0f * 2.0f - 1.0f;
}
[[nodiscard]] constexpr float to_unit(float sample) { return sample; }

// The microphone meter reads whole device buffers; the system meter reads mono blocks, whose
// quieter far-end speech needs more gain.
inline constexpr double kMicrophoneGain = 8.0;
inline constexpr double kSystemGain = 32.0;

// min(1, max(0, gain × RMS)) of all samples of the buffer, channels together; 0 for an empty
// buffer, NaN when a sample is NaN. Reads the buffer in place and allocates nothing.
[[nodiscard]] float buffer_level(audio_host::SampleBuffer buffer, double gain);

}  // namespace kestova::audio
