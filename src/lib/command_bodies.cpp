#include "audio/commands.h"
#include "audio_devices/commands.h"
#include "calendar/commands.h"
#include "diagnostics/commands.h"
#include "google_oauth/commands.h"
#include "kestova_api/commands.h"
#include "lib/command_table.h"
#include "microsoft_oauth/commands.h"
#include "oauth_loopback/commands.h"
#include "permissions/commands.h"
#include "system_audio/commands.h"
#include "webview_permissions/commands.h"
#include "wechat_oauth/commands.h"
#include "window_lifecycle/window_commands.h"

namespace kestova {

void bind_command_bodies(CommandRegistry& registry) {
  window_lifecycle::bind_commands(registry);
  diagnostics::bind_commands(registry);
  permissions::bind_commands(registry);
  kestova_api::bind_commands(registry);
  audio::bind_commands(registry);
  audio_devices::bind_commands(registry);
  system_audio::bind_commands(registry);
  webview_permissions::bind_commands(registry);
  oauth_loopback::bind_commands(registry);
  google_oauth::bind_commands(registry);
  microsoft_oauth::bind_commands(registry);
  wechat_oauth::bind_commands(registry);
  calendar::bind_commands(registry);
}

}  // namespace kestova
