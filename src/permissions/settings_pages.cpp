/*
 * Opens a desktop settings page by trying a fixed list of programs. The first one found on the
 * search path is started detached, and that decides the result. The details of a failure go to
 * stderr, while the caller gets a text made for the page it asked for.
 */
#include "permissions/settings_pages.h"

#include <iostream>
#include <string_view>
#include <vector>

#include "lib/platform_names.h"
#include "lib/text.h"
#include "permissions/detached_process.h"

namespace kestova::permissions {
namespace {

struct SettingsProgram {
  std::string program;
  std::vector<std::string> args;
};

// Desktops have no page of their own for speech or for the microphone's privacy: the sound
// settings with their input devices stand in for both.
std::vector<SettingsProgram> programs_for(SettingsPage page) {
  // Only pavucontrol is told which page is meant; the other programs get the same arguments for
  // each page.
  const std::string pavucontrol_tab = page == SettingsPage::Sound ? "--tab=3" : "--tab=4";
  // The order is the order of preference: with only pavucontrol and kcmshell5 installed,
  // Microphone runs pavucontrol with "--tab=4".
  return {{"gnome-control-center", {"sound"}},
          {"pavucontrol", {pavucontrol_tab}},
          {"kcmshell6", {"kcm_pulseaudio"}},
          {"kcmshell5", {"kcm_pulseaudio"}}};
}

std::string failure_text(SettingsPage page) {
  switch (page) {
    case SettingsPage::Microphone:
      return text::concat("Unable to open ", platform_names::kSettingsPlace, " microphone privacy settings.");
    case SettingsPage::Sound:
      return text::concat("Unable to open ", platform_names::kSettingsPlace, " sound settings.");
    case SettingsPage::Speech:
      return text::concat("Unable to open ", platform_names::kSettingsPlace, " speech privacy settings.");
  }
  // Reached only for a value outside the enumerators; the switch has no default, so compilers can
  // warn about a page added without a text.
  return {};
}

}  // namespace

std::expected<void, std::string> open_settings_page(SettingsPage page) {
  for (const SettingsProgram& candidate : programs_for(page)) {
    const auto executable = find_on_path(candidate.program);
    if (!executable) continue;
    if (auto started = start_detached(*executable, candidate.args); !started) {
      std::cerr << "[settings] cannot start " << candidate.program << ": " << started.error() << '\n';
      // A program that is installed but fails to start ends the search; later candidates are not
      // tried.
      return std::unexpected(failure_text(page));
    }
    return {};
  }
  std::cerr << "[settings] no sound settings program is installed (gnome-control-center, pavucontrol, kcmshell)\n";
  return std::unexpected(failure_text(page));
}

}  // namespace kestova::permissions
