#pragma once
// Which audio devices the computer has and which it uses by default, with names fit for display.
// Nothing here fails: a device or side the sound system cannot describe is left out or null.
#include <optional>
#include <string>

#include "audio_host/audio_host.h"
#include "lib/json.h"

namespace kestova::audio_devices {

// How a device is shown: {"id"?, "label", "detail"}.
struct DeviceSummary {
  std::optional<std::string> id;
  std::string label;  // never empty
  std::optional<std::string> detail;
};

// Label and detail from the device's display name split as split_name does; where the name has
// no detail, the product behind the device. A detail equal to the label (ignoring ASCII case)
// is dropped. No label: no summary.
[[nodiscard]] std::optional<DeviceSummary> summarize(const audio_host::DeviceInfo& device);

struct DefaultDevices {
  std::optional<DeviceSummary> input;
  std::optional<DeviceSummary> output;
};

[[nodiscard]] DefaultDevices default_devices(audio_host::AudioHost& host);

// {"input", "output"}, each a summary or null.
[[nodiscard]] Json default_devices_json(const DefaultDevices& defaults);

// {"devices": [...]}: capture devices, then playback devices, each
// {"id", "label", "detail", "friendlyName"?, "direction", "isDefault", "usbVendorId"?, "usbProductId"?}.
[[nodiscard]] Json device_list_json(audio_host::AudioHost& host);

}  // namespace kestova::audio_devices
