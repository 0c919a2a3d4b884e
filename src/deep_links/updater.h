#pragma once
// The updater facility: finds a newer release through the release manifest, downloads its
// package, accepts it only when its minisign signature verifies with the update key, and hands
// it through pkexec to the package's install helper, which checks its own copy again as root
// (update_install.h) before the system installer gets it. Each found update is a handle (its id) that the page which
// asked keeps until it installs or closes it.
//
// Thread rules: every method may be called from any thread; check, download and install block
// (network, files, the installer) and belong on a worker. One lock guards the handles and is
// never held while blocking.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "deep_links/release_manifest.h"
#include "deep_links/update_download.h"
#include "lib/json.h"

namespace kestova::deep_links {

// The compiled-in endpoint, key, pkexec and install helper, each of which the environment may
// override (KESTOVA_UPDATE_ENDPOINT, KESTOVA_UPDATE_PUBLIC_KEY, KESTOVA_UPDATE_PKEXEC,
// KESTOVA_UPDATE_HELPER). The helper is given the package's path, the release's version and
// its signature.
struct UpdaterSettings {
  std::string endpoint;
  std::string public_key;  // base64 of the minisign public-key file
  std::string pkexec;
  std::string helper;  // empty: the installed one, for an installed program only
};
[[nodiscard]] UpdaterSettings updater_settings();

// The refusal of an install while a recording is held.
inline constexpr std::string_view kCaptureBusy = "CAPTURE_BUSY";

class Updater final {
 public:
  // Downloads go to `download_dir` (made when needed).
  explicit Updater(std::filesystem::path download_dir);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Reads the release manifest. Null when its version is not newer than this program's; else
  // {"id", "version", "currentVersion", "notes", "date"}.
  [[nodiscard]] std::expected<Json, std::string> check();
  // Downloads the update's package and verifies its signature; the file is kept only when it
  // verifies.
  [[nodiscard]] std::expected<void, std::string> download(std::uint64_t id, const DownloadEvents& events);
  // Installs a downloaded update: "CAPTURE_BUSY" while `recording_held`; then `pkexec HELPER
  // FILE VERSION SIGNATURE`; a program run from outside its installed folder refuses unless a
  // helper is set. The update is forgotten once installed.
  [[nodiscard]] std::expected<void, std::string> install(std::uint64_t id, bool recording_held);
  // Forgets the update, cancels its download and deletes its file.
  void close(std::uint64_t id);
  // Removes packages that earlier runs left behind.
  void remove_leftover_downloads();

 private:
  struct Pending {
    ReleaseManifest release;
    std::filesystem::path file;
    bool downloaded = false;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
  };
  [[nodiscard]] std::optional<Pending> find(std::uint64_t id);
  [[nodiscard]] std::expected<std::vector<std::string>, std::string> install_command_for(const Pending& pending) const;

  const std::filesystem::path download_dir_;
  std::mutex mutex_;
  std::map<std::uint64_t, Pending> updates_;
  std::uint64_t next_id_ = 1;
  bool installing_ = false;
};

// The set-up step: the update key must be readable, and old downloads are cleared away.
[[nodiscard]] std::expected<void, std::string> register_updater(Updater& updater);

}  // namespace kestova::deep_links
