#pragma once
// A device name such as "Speakers (Realtek(R) Audio)" as a label and a second line.
#include <optional>
#include <string>
#include <string_view>

namespace kestova::audio_devices {

struct SplitName {
  std::string label;
  std::optional<std::string> detail;
};

// The trimmed name split at its last " (" when it ends with ")": the label before, the detail
// inside, both trimmed, when both are non-empty and differ ignoring ASCII case; otherwise the
// whole name as the label. Nothing for a blank name.
[[nodiscard]] std::optional<SplitName> split_name(std::string_view name);

}  // namespace kestova::audio_devices
