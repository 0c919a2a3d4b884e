#pragma once
// Which output device a system-audio capture listens to.
#include <expected>
#include <optional>
#include <string>

#include "audio_host/audio_host.h"

namespace kestova::system_audio {

// `choice` missing or blank: the default output device. Otherwise, used verbatim: a device
// identifier as list_audio_devices reports it, else (unless it looks like a Windows endpoint
// identifier, "{…") a device name, matched ignoring ASCII case. Errors: "No default audio output
// device found for system audio loopback.", "Output device not found.", "Output device is
// ambiguous; choose system default.".
[[nodiscard]] std::expected<audio_host::DeviceInfo, std::string> choose_output_device(
    audio_host::AudioHost& host, const std::optional<std::string>& choice);

}  // namespace kestova::system_audio
