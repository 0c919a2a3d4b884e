#pragma once
// The sound devices of the audio suites on their private PulseAudio server, and the sound they
// are fed: two speakers (one a USB "Speak 750"), and two microphones that are real sources fed
// through FIFOs — "mic" (16-bit stereo, the default, USB ids in upper case) and "line_in"
// (32-bit float mono, no detail in its name).
#include <cstdint>
#include <cstring>
#include <string>

namespace kestova::testing {

inline constexpr char kTestDevicesScript[] = R"(
load-module module-null-sink sink_name=speakers rate=48000 sink_properties="device.description='Speakers (Test Audio)'"
load-module module-null-sink sink_name=speak750 rate=48000 sink_properties="device.vendor.id=0b0e device.product.id=0422 device.description='Speak 750'"
load-module module-pipe-source source_name=mic file=@DIR@/mic.fifo format=s16le rate=48000 channels=2 source_properties="device.description='Microphone (Speak 750)' device.vendor.id=0B0E device.product.id=0422"
load-module module-pipe-source source_name=line_in file=@DIR@/line_in.fifo format=float32le rate=48000 channels=1 source_properties="device.description='Line In'"
set-default-sink speakers
set-default-source mic
)";

inline constexpr int kRate = 48000;

// `seconds` of 16-bit stereo frames whose samples alternate between `a` and `b` frame by frame
// (a == b: a constant signal).
inline std::string s16_stereo(double seconds, std::int16_t a, std::int16_t b) {
  const int frames = static_cast<int>(seconds * kRate);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(frames) * 4);
  for (int frame = 0; frame < frames; ++frame) {
    const std::int16_t sample = frame % 2 == 0 ? a : b;
    for (int channel = 0; channel < 2; ++channel) bytes.append(reinterpret_cast<const char*>(&sample), 2);
  }
  return bytes;
}

// `seconds` of a constant 32-bit float mono signal.
inline std::string f32_mono(double seconds, float value) {
  const int frames = static_cast<int>(seconds * kRate);
  std::string bytes(static_cast<std::size_t>(frames) * 4, '\0');
  for (int frame = 0; frame < frames; ++frame) std::memcpy(bytes.data() + frame * 4, &value, 4);
  return bytes;
}

}  // namespace kestova::testing
