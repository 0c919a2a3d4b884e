#include "audio/commands.h"
#include "audio_devices/commands.h"
#include "diagnostics/commands.h"
#include "google_oauth/commands.h"
#include "kestova_api/commands.h"
#include "lib/command_table.h"
#include "oauth_loopback/commands.h"
#include "permissions/speech_recognition.h"
#include "window_lifecycle/window_commands.h"

namespace kestova {

void bind_command_bodies(CommandRegistry& registry) {
  window_lifecycle::bind_commands(registry);
  diagnostics::bind_commands(registry);
  permissions::bind_speech_recognition_commands(registry);
  kestova_api::bind_commands(registry);
  audio::bind_commands(registry);
  audio_devices::bind_commands(registry);
  oauth_loopback::bind_commands(registry);
  google_oauth::bind_commands(registry);
}

}  // namespace kestova
