#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/unicode_text.h"
#include "deep_links/install_command.h"
#include "deep_links/minisign.h"
#include "deep_links/update_install.h"
#include "deep_links/update_key.h"
#include "lib/identity.h"

namespace kestova::deep_links {
namespace {

constexpr std::string_view kStagingDir = "/var/lib/kestova-penvale/updates";
constexpr std::string_view kCopyName = "update.deb";

class Descriptor final {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::unexpected<InstallFailure> fail(InstallStatus status, std::string detail) {
  return std::unexpected(InstallFailure{status, std::move(detail)});
}

std::string reason() { return std::strerror(errno); }

std::string env_or(const char* name, std::string_view fallback, bool honour) {
  const char* value = honour ? std::getenv(name) : nullptr;
  return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

// The staging folder: made 0700 when missing, and used only when it is a real folder of this
// user's that nobody else may write to.
std::expected<void, InstallFailure> prepare_staging(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir.parent_path(), ec);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return fail(InstallStatus::staging_failed, "cannot make " + dir.string() + ": " + reason());
  }
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) return fail(InstallStatus::staging_failed, dir.string() + ": " + reason());
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    return fail(InstallStatus::staging_failed, dir.string() + " is not a private folder of this user");
  }
  return {};
}

// Copies the package, read through one descriptor that follows no final link and must be a
// regular file, into a new file of the private folder.
std::expected<void, InstallFailure> copy_package(const std::filesystem::path& from, const std::filesystem::path& to) {
  const Descriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!source.valid()) return fail(InstallStatus::unreadable_package, from.string() + ": " + reason());
  struct stat info {};
  if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return fail(InstallStatus::unreadable_package, from.string() + " is not a regular file");
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxPackageBytes) {
    return fail(InstallStatus::unreadable_package, from.string() + " is larger than an update may be");
  }
  const Descriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!target.valid()) return fail(InstallStatus::staging_failed, to.string() + ": " + reason());
  std::uint64_t copied = 0;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return fail(InstallStatus::unreadable_package, from.string() + ": " + reason());
    if (got == 0) break;
    copied += static_cast<std::uint64_t>(got);
    if (copied > kMaxPackageBytes) return fail(InstallStatus::unreadable_package, from.string() + " kept growing");
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = ::write(target.get(), buffer + written, static_cast<std::size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return fail(InstallStatus::staging_failed, to.string() + ": " + reason());
      written += put;
    }
  }
  if (::fsync(target.get()) != 0) return fail(InstallStatus::staging_failed, to.string() + ": " + reason());
  return {};
}

std::expected<std::string, InstallFailure> package_field(const std::filesystem::path& copy, const char* field) {
  auto value = run_for_output({"dpkg-deb", "--field", copy.string(), field});
  if (!value) return fail(InstallStatus::wrong_package, "the update is not a Debian package (" + value.error() + ")");
  return std::string(unicode::trim_white_space(*value));
}

std::expected<void, InstallFailure> check_copy(const std::filesystem::path& copy, const InstallRequest& request,
                                               const InstallSettings& settings) {
  auto key = parse_public_key(settings.public_key);
  if (!key) return fail(InstallStatus::bad_signature, key.error());
  auto signature = parse_signature(request.signature);
  if (!signature) return fail(InstallStatus::bad_signature, signature.error());
  if (auto verified = verify_file(copy, *signature, *key); !verified) {
    return fail(InstallStatus::bad_signature, verified.error());
  }
  auto name = package_field(copy, "Package");
  if (!name) return std::unexpected(name.error());
  if (*name != identity::kPackageName) return fail(InstallStatus::wrong_package, "the update is the package " + *name);
  auto version = package_field(copy, "Version");
  if (!version) return std::unexpected(version.error());
  if (*version != request.version) {
    return fail(InstallStatus::wrong_package,
                "the package is version " + *version + ", the release is " + request.version);
  }
  std::string installed;
  if (settings.installed_version) {
    installed = *settings.installed_version;
  } else {
    auto queried =
        run_for_output({"dpkg-query", "--show", "--showformat=${Version}", std::string(identity::kPackageName)});
    if (!queried) return fail(InstallStatus::not_newer, "the installed version is unknown (" + queried.error() + ")");
    installed = std::string(unicode::trim_white_space(*queried));
  }
  auto newer = run_to_end({"dpkg", "--compare-versions", *version, "gt", installed});
  if (!newer || !newer->exited || newer->code != 0) {
    return fail(InstallStatus::not_newer, "version " + *version + " is not newer than the installed " + installed);
  }
  return {};
}

}  // namespace

std::string_view install_status_text(int exit_status) {
  switch (static_cast<InstallStatus>(exit_status)) {
    case InstallStatus::installed:
      return {};
    case InstallStatus::unreadable_package:
      return "The downloaded update could not be read. Download it again.";
    case InstallStatus::bad_signature:
      return "The update was not installed: the package did not match its signature.";
    case InstallStatus::wrong_package:
      return "The update was not installed: the package is not the announced release.";
    case InstallStatus::not_newer:
      return "The update was not installed: it is not newer than the installed version.";
    case InstallStatus::staging_failed:
      return "The update was not installed: it could not be set aside for checking.";
    case InstallStatus::installer_failed:
      return "The system installer could not install the update.";
    case InstallStatus::usage:
      break;
  }
  return "The update could not be installed.";
}

InstallSettings install_settings(bool honour_overrides) {
  InstallSettings settings;
  settings.public_key = env_or("KESTOVA_UPDATE_PUBLIC_KEY", kUpdatePublicKey, honour_overrides);
  settings.staging_dir = env_or("KESTOVA_UPDATE_STAGING_DIR", kStagingDir, honour_overrides);
  const std::string installer = env_or("KESTOVA_UPDATE_INSTALL_COMMAND", "", honour_overrides);
  settings.installer =
      installer.empty() ? std::vector<std::string>{"apt-get", "install", "-y"} : std::vector<std::string>{installer};
  if (const char* installed = honour_overrides ? std::getenv("KESTOVA_UPDATE_INSTALLED_VERSION") : nullptr;
      installed != nullptr && *installed != '\0') {
    settings.installed_version = installed;
  }
  return settings;
}

std::expected<void, InstallFailure> install_update(const InstallRequest& request, const InstallSettings& settings) {
  ::umask(077);
  if (auto ready = prepare_staging(settings.staging_dir); !ready) return ready;
  std::string pattern = (settings.staging_dir / "install-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    return fail(InstallStatus::staging_failed,
                "cannot make a folder in " + settings.staging_dir.string() + ": " + reason());
  }
  const std::filesystem::path folder(pattern);
  const std::filesystem::path copy = folder / kCopyName;
  auto outcome = copy_package(request.package, copy);
  if (outcome) outcome = check_copy(copy, request, settings);
  if (outcome) {
    std::vector<std::string> command = settings.installer;
    command.push_back(copy.string());
    auto ran = run_and_wait(command);
    if (!ran) outcome = fail(InstallStatus::installer_failed, ran.error());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return outcome;
}

}  // namespace kestova::deep_links
