/*
 * Picks the output device that a loopback capture records: the host's default for a missing or
 * blank choice, otherwise the one device that fits by identifier or by name. Several fits are
 * refused, not settled by list order.
 */
#include "system_audio/loopback_device.h"

#include <vector>

#include "common/ascii.h"
#include "common/unicode_text.h"

namespace kestova::system_audio {
namespace {

using audio_host::DeviceInfo;
using audio_host::Direction;

std::expected<DeviceInfo, std::string> only_match(std::vector<DeviceInfo> matches) {
  if (matches.empty()) return std::unexpected("Output device not found.");
  if (matches.size() > 1) return std::unexpected("Output device is ambiguous; choose system default.");
  return std::move(matches.front());
}

}  // namespace

std::expected<DeviceInfo, std::string> choose_output_device(audio_host::AudioHost& host,
                                                            const std::optional<std::string>& choice) {
  // Trimming serves this test alone; a choice with text in it is compared below with its spaces.
  if (!choice || unicode::trim_white_space(*choice).empty()) {
    auto device = host.default_device(Direction::Output);
    if (!device) return std::unexpected("No default audio output device found for system audio loopback.");
    return std::move(*device);
  }
  const std::vector<DeviceInfo> devices = host.devices();
  std::vector<DeviceInfo> by_id;
  std::vector<DeviceInfo> by_name;
  for (const DeviceInfo& device : devices) {
    if (device.direction != Direction::Output) continue;
    if (device.id == *choice) by_id.push_back(device);
    if (device.name && ascii::equals_ignoring_case(*device.name, *choice)) by_name.push_back(device);
  }
  // Identifier matches win, so a device named like another's identifier causes no ambiguity. An
  // unknown choice such as "{abc}" ends as not found, even if a device bears that name.
  if (!by_id.empty() || choice->starts_with('{')) return only_match(std::move(by_id));
  return only_match(std::move(by_name));
}

}  // namespace kestova::system_audio
