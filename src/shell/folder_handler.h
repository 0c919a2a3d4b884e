#pragma once
// Whether the desktop opens folders in a file manager. The application that opens
// "inode/directory" is the one xdg-mime reports; it counts as a file manager when its desktop
// entry lists FileManager among its Categories. Without one, opening a folder would start
// whatever xdg-open falls back to, often a web browser. Main thread; runs xdg-mime for at
// most a few seconds.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::shell {

// The desktop entry file of desktop id `id` ("org.gnome.Nautilus.desktop") in
// $XDG_DATA_HOME/applications, else in the applications folder of each of $XDG_DATA_DIRS.
[[nodiscard]] std::optional<std::filesystem::path> find_desktop_entry(std::string_view id);

// Whether the [Desktop Entry] group of `entry` (a desktop file's text) names FileManager in
// its Categories.
[[nodiscard]] bool is_file_manager_entry(std::string_view entry);

// The desktop id of the default application for folders; empty when none is set.
[[nodiscard]] std::string default_folder_handler();

[[nodiscard]] bool folders_open_in_a_file_manager();

}  // namespace kestova::shell
