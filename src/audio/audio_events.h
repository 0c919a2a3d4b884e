#pragma once
// The native audio events every window receives, and their payloads (fields in this order).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "lib/sample_event.h"

namespace kestova::audio {

inline constexpr std::string_view kAudioLevelEvent = "audio-level";
inline constexpr std::string_view kCaptureStatusEvent = "audio-capture-status";
inline constexpr std::string_view kSystemAudioPcmEvent = "system-audio-pcm";
inline constexpr std::string_view kDefaultDevicesChangedEvent = "default-audio-devices-changed";

// Source labels.
inline constexpr std::string_view kMicrophoneSource = "microphone";
inline constexpr std::string_view kSystemSource = "system";

// A 32-bit float as JSON: its shortest decimal form (0.4f is written 0.4), null when not finite.
[[nodiscard]] Json float_json(float value);

// {"source", "level"}: `level` already clamped to 0..1 by the meter.
[[nodiscard]] Json level_payload(std::string_view source, float level);

// The short status: {"source", "message"}.
[[nodiscard]] Json short_status_payload(std::string_view source, std::string_view message);

// The long status of system capture: {"source", "message", "capture_generation", "state", "reason"}.
struct LongStatus {
  std::string_view message;
  std::optional<std::uint64_t> capture_generation;
  std::string_view state;   // "running" or "failed"
  std::string_view reason;  // "started", "native-start-failed" or "native-stream-error"
};
[[nodiscard]] Json long_status_payload(std::string_view source, const LongStatus& status);

// {"samples", "sample_rate", "capture_generation"}: one block of mono samples.
[[nodiscard]] SampleEvent pcm_event(std::vector<float> samples, std::uint32_t sample_rate,
                                    std::optional<std::uint64_t> capture_generation);

}  // namespace kestova::audio
