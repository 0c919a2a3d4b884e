#pragma once
// The root side of an update's install, run by the program through pkexec as a small helper of
// the installed package. The package it is handed lies in a folder of the user's, where any of
// the user's processes may replace it while the password prompt is open; so the helper copies
// it into a folder only root can write, checks that copy (minisign signature with the update
// key, package name, its own version equal to the release's and newer than the installed one)
// and installs exactly that copy.
//
// Thread rules: install_update blocks (copying, the package tools, the installer); one call at
// a time per staging folder.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::deep_links {

// The helper's exit status, which the program turns into its message.
enum class InstallStatus : int {
  installed = 0,
  usage = 2,
  unreadable_package = 10,
  bad_signature = 11,
  wrong_package = 12,
  not_newer = 13,
  staging_failed = 14,
  installer_failed = 15,
};

// The message the program shows for the helper's exit status; empty for "installed".
[[nodiscard]] std::string_view install_status_text(int exit_status);

// Where the Debian package puts the helper, and the update's size limit.
inline constexpr std::string_view kInstallHelperPath = "/usr/lib/kestova-penvale/kestova-penvale-install-update";
inline constexpr std::uint64_t kMaxPackageBytes = 256ull * 1024 * 1024;

struct InstallSettings {
  std::string public_key;                        // base64 of the minisign public-key file
  std::filesystem::path staging_dir;             // made 0700 when missing; must belong to the helper's user
  std::vector<std::string> installer;            // given the verified copy's path as its last argument
  std::optional<std::string> installed_version;  // nullopt: asked of dpkg
};

// The built-in settings; when `honour_overrides` (the helper was not started through pkexec, so
// it runs with its caller's own rights), KESTOVA_UPDATE_PUBLIC_KEY, KESTOVA_UPDATE_STAGING_DIR,
// KESTOVA_UPDATE_INSTALL_COMMAND and KESTOVA_UPDATE_INSTALLED_VERSION replace them.
[[nodiscard]] InstallSettings install_settings(bool honour_overrides);

struct InstallRequest {
  std::filesystem::path package;  // the downloaded file
  std::string version;            // the release manifest's version
  std::string signature;          // base64 of the minisign signature file from the manifest
};

struct InstallFailure {
  InstallStatus status;
  std::string detail;  // for the helper's standard error
};

[[nodiscard]] std::expected<void, InstallFailure> install_update(const InstallRequest& request,
                                                                 const InstallSettings& settings);

}  // namespace kestova::deep_links
