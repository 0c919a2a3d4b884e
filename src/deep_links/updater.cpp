#include "deep_links/updater.h"

#include <algorithm>
#include <cstdlib>

#include "deep_links/install_command.h"
#include "deep_links/minisign.h"
#include "deep_links/update_install.h"
#include "deep_links/update_key.h"
#include "lib/identity.h"
#include "lib/paths.h"

namespace kestova::deep_links {
namespace {

constexpr std::string_view kEndpoint = "https://releases.kestova.com/releases/kestova-penvale/latest.json";
// Where the Debian package puts the program; only a program there is updated by apt.
constexpr std::string_view kInstalledProgramDir = "/usr/lib/kestova-penvale";
constexpr std::string_view kFilePrefix = "kestova-penvale-update-";

// A variable that is set but empty counts as unset, so the fallback applies.
std::string setting(const char* variable, std::string_view fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

std::expected<void, std::string> verify(const std::filesystem::path& file, const std::string& signature_text) {
  auto key = parse_public_key(updater_settings().public_key);
  if (!key) return std::unexpected(key.error());
  auto signature = parse_signature(signature_text);
  if (!signature) return std::unexpected(signature.error());
  return verify_file(file, *signature, *key);
}

// pkexec ends with 126 when the person dismissed the prompt and 127 when they may not install.
std::expected<void, std::string> run_install_helper(const std::vector<std::string>& command) {
  const auto ended = run_to_end(command);
  if (!ended) return std::unexpected(ended.error());
  if (!ended->exited) return std::unexpected(std::string("The update install was stopped before it ended."));
  if (ended->code == 0) return {};
  if (ended->code == 126 || ended->code == 127) {
    return std::unexpected(std::string("The update was not installed: permission to install was not given."));
  }
  return std::unexpected(std::string(install_status_text(ended->code)));
}

void remove_file(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace

UpdaterSettings updater_settings() {
  return UpdaterSettings{setting("KESTOVA_UPDATE_ENDPOINT", kEndpoint),
                         setting("KESTOVA_UPDATE_PUBLIC_KEY", kUpdatePublicKey),
                         setting("KESTOVA_UPDATE_PKEXEC", "pkexec"), setting("KESTOVA_UPDATE_HELPER", "")};
}

Updater::Updater(std::filesystem::path download_dir) : download_dir_(std::move(download_dir)) {}

// The flag is shared with the copies that find() hands out, so a download working on such a copy
// sees the cancel too.
Updater::~Updater() {
  std::lock_guard lock(mutex_);
  for (auto& [id, pending] : updates_) pending.cancelled->store(true);
}

// Hands out a copy so that the caller can work without the lock. `downloaded` in it is a snapshot,
// while `cancelled` points to the same flag as the record in the map.
std::optional<Updater::Pending> Updater::find(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = updates_.find(id);
  if (it == updates_.end()) return std::nullopt;
  return it->second;
}

std::expected<Json, std::string> Updater::check() {
  auto text = fetch_text(updater_settings().endpoint);
  if (!text) return std::unexpected(text.error());
  if (!*text) return Json();
  auto release = parse_release_manifest(**text);
  if (!release) return std::unexpected(release.error());
  if (!(*parse_version(release->version) > *parse_version(identity::kVersion))) return Json();

  std::lock_guard lock(mutex_);
  const std::uint64_t id = next_id_++;
  Pending pending;
  pending.release = *release;
  pending.file = download_dir_ / (std::string(kFilePrefix) + std::to_string(id) + ".deb");
  updates_.emplace(id, std::move(pending));
  return Json{{"id", id},
              {"version", release->version},
              {"currentVersion", identity::kVersion},
              {"notes", release->notes},
              {"date", release->date}};
}

std::expected<void, std::string> Updater::download(std::uint64_t id, const DownloadEvents& events) {
  auto pending = find(id);
  if (!pending) return std::unexpected(std::string("This update is no longer available."));
  // A damaged signature or key is reported before anything is downloaded.
  if (auto key = parse_public_key(updater_settings().public_key); !key) return std::unexpected(key.error());
  if (auto signature = parse_signature(pending->release.signature); !signature) {
    return std::unexpected(signature.error());
  }
  std::error_code ec;
  std::filesystem::create_directories(download_dir_, ec);
  if (ec) return std::unexpected("Could not make the folder " + download_dir_.string() + ": " + ec.message());

  const std::uint64_t limit = std::min(pending->release.size.value_or(kMaxPackageBytes), kMaxPackageBytes);
  if (auto fetched = download_to_file(pending->release.url, pending->file, limit, events, *pending->cancelled);
      !fetched) {
    return std::unexpected(fetched.error());
  }
  if (auto verified = verify(pending->file, pending->release.signature); !verified) {
    remove_file(pending->file);
    return std::unexpected(verified.error());
  }
  std::lock_guard lock(mutex_);
  auto it = updates_.find(id);
  if (it == updates_.end()) {
    remove_file(pending->file);
    return std::unexpected(std::string("This update is no longer available."));
  }
  it->second.downloaded = true;
  return {};
}

std::expected<std::vector<std::string>, std::string> Updater::install_command_for(const Pending& pending) const {
  const UpdaterSettings settings = updater_settings();
  std::string helper = settings.helper;
  if (helper.empty()) {
    if (paths::resource_dir() != std::filesystem::path(kInstalledProgramDir)) {
      return std::unexpected(std::string("Desktop updates are only available in the installed app."));
    }
    helper = kInstallHelperPath;
  }
  return std::vector<std::string>{settings.pkexec, helper, pending.file.string(), pending.release.version,
                                  pending.release.signature};
}

std::expected<void, std::string> Updater::install(std::uint64_t id, bool recording_held) {
  if (recording_held) return std::unexpected(std::string(kCaptureBusy));
  auto pending = find(id);
  if (!pending || !pending->downloaded) return std::unexpected(std::string("No downloaded update ready to install."));
  auto command = install_command_for(*pending);
  if (!command) return std::unexpected(command.error());
  {
    std::lock_guard lock(mutex_);
    if (installing_) return std::unexpected(std::string("An update is already being installed."));
    installing_ = true;
  }
  // The helper checks its own copy as root: the file here may change while pkexec asks.
  const auto installed = run_install_helper(*command);
  std::lock_guard lock(mutex_);
  installing_ = false;
  if (!installed) return installed;
  updates_.erase(id);
  remove_file(pending->file);
  return {};
}

void Updater::close(std::uint64_t id) {
  std::optional<Pending> closed;
  {
    // Cancelling and erasing happen under one lock, so download() either marked the file before
    // this, and it is deleted below, or finds the record gone and deletes the file itself. An
    // unknown id is ignored, so closing twice does no harm.
    std::lock_guard lock(mutex_);
    auto it = updates_.find(id);
    if (it == updates_.end()) return;
    it->second.cancelled->store(true);
    closed = std::move(it->second);
    updates_.erase(it);
  }
  // A download that still runs removes its own partial file when it notices the cancel.
  if (closed->downloaded) remove_file(closed->file);
}

// Matches by name prefix alone and does not consult `updates_`, so it has to run before the first
// download of this run. If the folder cannot be opened, the error code leaves the loop with
// nothing to visit.
void Updater::remove_leftover_downloads() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(download_dir_, ec)) {
    if (entry.path().filename().string().starts_with(kFilePrefix)) remove_file(entry.path());
  }
}

// An unreadable key stops the set-up before any leftover is deleted.
std::expected<void, std::string> register_updater(Updater& updater) {
  if (auto key = parse_public_key(updater_settings().public_key); !key) {
    return std::unexpected("The update key cannot be read: " + key.error());
  }
  updater.remove_leftover_downloads();
  return {};
}

}  // namespace kestova::deep_links
