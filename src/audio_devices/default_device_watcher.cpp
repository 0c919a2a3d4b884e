#include "audio_devices/default_device_watcher.h"

namespace kestova::audio_devices {

// The watcher arrives with the device catalogue; until then no change is announced.
void start_default_device_watcher(AppContext&) {}

}  // namespace kestova::audio_devices
