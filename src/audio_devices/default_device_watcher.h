#pragma once
#include "lib/app_context.h"

namespace kestova::audio_devices {

// Starts the thread that announces changes of the default input and output devices.
void start_default_device_watcher(AppContext& app);

}  // namespace kestova::audio_devices
