#pragma once
// System-audio (loopback) capture: what an output device plays, as mono blocks of PCM with a
// level before each, all tagged with the caller's capture generation.
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "lib/app_context.h"

namespace kestova::system_audio {

struct SystemCaptureRequest {
  std::optional<std::string> output_device_id;  // see choose_output_device
  std::optional<std::uint64_t> capture_generation;
};

inline constexpr std::chrono::seconds kStartTimeout{8};

// Stops a running system capture, then opens a loopback stream on the chosen device and waits
// until it runs, at most kStartTimeout. Returns once the stream runs (after the "running"
// status), or with the error text; a failed start leaves nothing running.
[[nodiscard]] std::expected<void, std::string> start_system_audio_capture(AppContext& app,
                                                                          const SystemCaptureRequest& request);

// Ends the running capture: its stream is closed, the samples still waiting go out as one last
// shorter block, and no event of that capture follows once this returns. Does nothing when none
// runs; waits for a start in progress to finish first.
void stop_system_audio_capture(AppContext& app);

}  // namespace kestova::system_audio
