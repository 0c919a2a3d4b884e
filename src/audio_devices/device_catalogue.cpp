/*
 * Turns the devices the audio host reports into display labels and JSON. Both the default lookup
 * and the full list go through summarize, so a device is worded alike in each and the two
 * summaries can be compared to set isDefault. Nothing is cached: each call queries the host again.
 */
#include "audio_devices/device_catalogue.h"

#include "audio_devices/name_split.h"
#include "common/ascii.h"

namespace kestova::audio_devices {
namespace {

using ascii::equals_ignoring_case;
using audio_host::Direction;

Json optional_text(const std::optional<std::string>& value) { return value ? Json(*value) : Json(); }

Json summary_json(const DeviceSummary& summary) {
  Json out = Json::object();
  // A missing identifier leaves its key out, while a missing detail is written as null.
  if (summary.id) out["id"] = *summary.id;
  out["label"] = summary.label;
  out["detail"] = optional_text(summary.detail);
  return out;
}

Json optional_summary_json(const std::optional<DeviceSummary>& summary) {
  return summary ? summary_json(*summary) : Json();
}

// When either lacks an identifier: the same label (ignoring ASCII case) and the same detail.
bool same_device(const DeviceSummary& a, const DeviceSummary& b) {
  if (!a.id || !b.id) return equals_ignoring_case(a.label, b.label) && a.detail == b.detail;
  return *a.id == *b.id;
}

}  // namespace

std::optional<DeviceSummary> summarize(const audio_host::DeviceInfo& device) {
  std::optional<SplitName> name = device.name ? split_name(*device.name) : std::nullopt;
  std::optional<SplitName> product = device.product_name ? split_name(*device.product_name) : std::nullopt;
  // The product name supplies the label only when the display name is absent or blank.
  if (!name) name = product;
  if (!name) return std::nullopt;
  // An empty identifier becomes no identifier, which makes same_device compare label and detail
  // instead of matching two empty strings.
  DeviceSummary summary{device.id.empty() ? std::nullopt : std::optional(device.id), std::move(name->label),
                        std::move(name->detail)};
  // The whole product name is used, not its split form: "Headset" with product "USB Dongle (Rev
  // 2)" gets the detail "USB Dongle (Rev 2)".
  if (!summary.detail && device.name && device.product_name) {
    summary.detail = *device.product_name;
  }
  // Must follow the step above, which can repeat the label: a blank display name with product "USB
  // Mic" yields "USB Mic" for both, and the detail is dropped.
  if (summary.detail && equals_ignoring_case(*summary.detail, summary.label)) summary.detail.reset();
  return summary;
}

DefaultDevices default_devices(audio_host::AudioHost& host) {
  const auto summary_of = [&host](Direction direction) -> std::optional<DeviceSummary> {
    auto device = host.default_device(direction);
    // A default device without a usable name is treated like no default device.
    return device ? summarize(*device) : std::nullopt;
  };
  return {summary_of(Direction::Input), summary_of(Direction::Output)};
}

Json default_devices_json(const DefaultDevices& defaults) {
  Json out = Json::object();
  out["input"] = optional_summary_json(defaults.input);
  out["output"] = optional_summary_json(defaults.output);
  return out;
}

Json device_list_json(audio_host::AudioHost& host) {
  // Read once before the loop, so all records are compared with the same defaults.
  const DefaultDevices defaults = default_devices(host);
  Json devices = Json::array();
  for (const audio_host::DeviceInfo& device : host.devices()) {
    const auto summary = summarize(device);
    if (!summary) continue;
    const bool input = device.direction == Direction::Input;
    // Each device is compared only with the default of its own direction, so a headset listed
    // under one label for both sides is not marked because of the other side.
    const auto& default_summary = input ? defaults.input : defaults.output;
    Json record = summary_json(*summary);
    if (device.name) record["friendlyName"] = *device.name;
    record["direction"] = input ? "input" : "output";
    record["isDefault"] = default_summary && same_device(*summary, *default_summary);
    if (device.usb_vendor_id) record["usbVendorId"] = *device.usb_vendor_id;
    if (device.usb_product_id) record["usbProductId"] = *device.usb_product_id;
    devices.push_back(std::move(record));
  }
  Json out = Json::object();
  out["devices"] = std::move(devices);
  return out;
}

}  // namespace kestova::audio_devices
