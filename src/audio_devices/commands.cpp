/*
 * Binds the device queries to the catalogue. Both ask the audio host anew on each call and return
 * no error of their own; a side without a default device is null.
 */
#include "audio_devices/commands.h"

#include "audio_devices/device_catalogue.h"
#include "lib/app_context.h"

namespace kestova::audio_devices {

void bind_commands(CommandRegistry& registry) {
  registry.bind("list_audio_devices",
                [](const CommandCall& call) -> CommandOutcome { return device_list_json(call.app.audio); });
  registry.bind("get_default_audio_devices", [](const CommandCall& call) -> CommandOutcome {
    return default_devices_json(default_devices(call.app.audio));
  });
}

}  // namespace kestova::audio_devices
