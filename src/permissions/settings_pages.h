#pragma once
// The desktop's settings pages that the interface sends the user to when sound or the
// microphone is blocked.
#include <expected>
#include <string>

namespace kestova::permissions {

enum class SettingsPage { Microphone, Sound, Speech };

// Opens `page` with the first settings program of the desktop that is installed, started
// detached. Fails with the page's text ("Unable to open … settings.") when none is installed or
// it cannot be started.
[[nodiscard]] std::expected<void, std::string> open_settings_page(SettingsPage page);

}  // namespace kestova::permissions
