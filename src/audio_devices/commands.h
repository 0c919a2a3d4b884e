#pragma once
#include "lib/command_table.h"

namespace kestova::audio_devices {

// list_audio_devices and get_default_audio_devices.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::audio_devices
