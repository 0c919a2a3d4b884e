#pragma once
// Per-user folders of the program. The XDG variables are always honoured, so tests can run
// in a temporary home.
#include <filesystem>

namespace kestova::paths {

// $XDG_DATA_HOME, else ~/.local/share.
[[nodiscard]] std::filesystem::path data_home();
// $XDG_CONFIG_HOME, else ~/.config.
[[nodiscard]] std::filesystem::path config_home();
// $XDG_DATA_HOME (else ~/.local/share) joined with the identifier.
[[nodiscard]] std::filesystem::path app_data_dir();
// $XDG_STATE_HOME (else ~/.local/state) joined with the identifier and "logs".
[[nodiscard]] std::filesystem::path app_log_dir();
// The XDG download folder ($XDG_DOWNLOAD_DIR, else user-dirs.dirs), else ~/Downloads.
[[nodiscard]] std::filesystem::path downloads_dir();
// The running executable, with links resolved; empty when unknown.
[[nodiscard]] std::filesystem::path executable();
// The folder that holds the running executable.
[[nodiscard]] std::filesystem::path resource_dir();
// The user's home folder ($HOME), empty when unknown.
[[nodiscard]] std::filesystem::path home_dir();

}  // namespace kestova::paths
