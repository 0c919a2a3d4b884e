/*
 * Works out the per-user folders and the program's own location from environment variables,
 * user-dirs.dirs and /proc. Nothing is cached, so a variable changed at run time affects the next
 * call. The functions only compute paths; none of them creates a folder.
 */
#include "lib/paths.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "lib/identity.h"

namespace kestova::paths {
namespace fs = std::filesystem;
namespace {

fs::path env_path(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && *value != '\0') ? fs::path(value) : fs::path();
}

fs::path xdg_base(const char* variable, const fs::path& fallback_below_home) {
  // A relative value is ignored like an unset one, as the XDG base directory specification asks.
  if (auto dir = env_path(variable); dir.is_absolute()) return dir;
  return home_dir() / fallback_below_home;
}

// Reads XDG_DOWNLOAD_DIR from user-dirs.dirs ("$HOME/…" or an absolute path).
fs::path download_dir_from_user_dirs() {
  std::ifstream in(config_home() / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    constexpr std::string_view prefix = "XDG_DOWNLOAD_DIR=\"";
    // The prefix match ensures the line is not empty, which back() needs.
    if (!line.starts_with(prefix) || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // The slash after $HOME must go, since joining an absolute path would discard the home folder:
    // "$HOME/Files" is cut at 6 to "Files", while a bare "$HOME" is cut at 5 to nothing.
    if (value.starts_with("$HOME")) return home_dir() / value.substr(value.size() > 5 ? 6 : 5);
    if (fs::path(value).is_absolute()) return value;
  }
  return {};
}

}  // namespace

fs::path home_dir() { return env_path("HOME"); }

fs::path data_home() { return xdg_base("XDG_DATA_HOME", ".local/share"); }

fs::path config_home() { return xdg_base("XDG_CONFIG_HOME", ".config"); }

fs::path app_data_dir() { return data_home() / identity::kIdentifier; }

fs::path app_log_dir() { return xdg_base("XDG_STATE_HOME", ".local/state") / identity::kIdentifier / "logs"; }

fs::path downloads_dir() {
  if (auto dir = env_path("XDG_DOWNLOAD_DIR"); dir.is_absolute()) return dir;
  if (auto dir = download_dir_from_user_dirs(); !dir.empty()) return dir;
  return home_dir() / "Downloads";
}

fs::path executable() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

fs::path resource_dir() {
  const fs::path exe = executable();
  // Falls back to the working directory when the link cannot be read.
  return exe.empty() ? fs::current_path() : exe.parent_path();
}

}  // namespace kestova::paths
