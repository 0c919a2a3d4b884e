/*
 * Registers the permission commands: two give a fixed answer, the others open the settings page
 * their table row names and pass on its error text.
 */
#include "permissions/commands.h"

#include "permissions/settings_pages.h"

namespace kestova::permissions {

void bind_commands(CommandRegistry& registry) {
  for (auto name : {"request_speech_recognition_permission", "query_speech_recognition_status"}) {
    registry.bind(name, [](const CommandCall&) -> CommandOutcome { return Json("unsupported"); });
  }
  constexpr std::pair<const char*, SettingsPage> kPages[] = {
      {"open_microphone_settings", SettingsPage::Microphone},
      {"open_sound_settings", SettingsPage::Sound},
      {"open_screen_capture_settings", SettingsPage::Sound},
      {"open_speech_recognition_settings", SettingsPage::Speech},
  };
  for (const auto& [name, page] : kPages) {
    // The page is captured by value because the handler runs after the loop variable is gone.
    // Success answers with an empty Json.
    registry.bind(name, [page](const CommandCall&) -> CommandOutcome {
      if (auto opened = open_settings_page(page); !opened) return std::unexpected(opened.error());
      return Json();
    });
  }
}

}  // namespace kestova::permissions
