#pragma once
// Native microphone capture: it meters the default input device and reports what it does as
// status events; it never hands samples on.
#include <expected>
#include <string>

#include "lib/app_context.h"

namespace kestova::audio {

// Stops a running microphone capture, then opens the default input device on a new capture
// thread and returns without waiting for the stream. Errors: "No microphone input device
// found." and "Failed to read microphone config: {error}"; later failures arrive as status
// events with source "microphone".
[[nodiscard]] std::expected<void, std::string> start_microphone_capture(AppContext& app);

// Asks the running capture to end and waits until its stream is closed; once it returns no
// further level of that capture is emitted. Does nothing when none runs.
void stop_microphone_capture(AppContext& app);

}  // namespace kestova::audio
