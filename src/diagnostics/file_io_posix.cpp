#include "diagnostics/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace kestova::diagnostics::file_io {
namespace fs = std::filesystem;
namespace {

// Must run straight after the failed call, because a later system call may overwrite errno.
std::error_code last_error() { return {errno, std::system_category()}; }

// Closes a descriptor on every path out of a function.
class Descriptor final {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Closes now and reports the result (a late write error may only show here).
  Status close() {
    // fd_ is cleared before the close, so the destructor cannot close the same number again after
    // the system has given it to another file.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return std::unexpected(last_error());
    return {};
  }

 private:
  int fd_;
};

// These modes count just when the open creates the file, and the umask still applies: 0666 under
// umask 022 gives 0644.
mode_t file_mode(FileAccess access) { return access == FileAccess::owner_only ? 0600 : 0666; }

int open_file(const fs::path& path, int flags, FileAccess access = FileAccess::owner_only) {
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor from leaking into programs started later. An open interrupted
    // by a signal is tried again.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, file_mode(access));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write() may take fewer bytes than offered. If 4 of 10 are taken, the view shrinks to the
    // remaining 6 and the loop goes on.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Status sync(int fd) {
  if (::fsync(fd) != 0) return std::unexpected(last_error());
  return {};
}

// Makes a finished rename durable; a folder that cannot be synced is not an error of the write.
void sync_folder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the working directory.
  Descriptor dir(open_file(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY));
  if (dir.valid()) (void)::fsync(dir.get());
}

std::string random_suffix() {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kAlphabet[pick(source)];
  return suffix;
}

// Renames `from` to `to` unless `to` exists. Where the file system cannot do that in one call,
// a hard link (which fails on an existing name) and the removal of `from` do the same.
int rename_no_replace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two codes mean that the flag or the call is not supported. Other errors, such as EEXIST,
  // return at once with errno intact for the caller to read.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  (void)::unlink(from.c_str());
  return 0;
}

}  // namespace

Status create_private_folders(const fs::path& folder) {
  std::vector<fs::path> missing;
  // Climbs from the wanted folder to the first existing ancestor. With /a present and /a/b/c
  // wanted, missing holds c then b, and the reverse loop below creates b first. The root is its
  // own parent, so the break stops the climb there.
  for (fs::path at = folder; !at.empty() && !entry_exists(at); at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted because another thread or process may have made the folder since the
    // check.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(last_error());
  }
  std::error_code error;
  // The name may belong to a plain file, which the climb counts as existing. A link to a folder
  // passes, since is_directory() follows it.
  if (!fs::is_directory(folder, error)) return std::unexpected(std::make_error_code(std::errc::not_a_directory));
  return {};
}

std::expected<HeldFolder, std::error_code> HeldFolder::open_below(const fs::path& parent, const std::string& name,
                                                                  bool create) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  const Descriptor above(open_file(parent, O_RDONLY | O_DIRECTORY));
  if (!above.valid()) return std::unexpected(last_error());
  if (create && ::mkdirat(above.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(last_error());
  }
  int fd;
  do {
    fd = ::openat(above.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return HeldFolder(fd);
  // O_NOFOLLOW answers a link with ELOOP, or with ENOTDIR when O_DIRECTORY is checked first.
  if (errno == ENOTDIR) {
    struct stat info {};
    if (::fstatat(above.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) errno = ELOOP;
  }
  return std::unexpected(last_error());
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) ::close(fd_);
}

fs::path HeldFolder::io_path() const { return fs::path("/proc/self/fd") / std::to_string(fd_); }

bool entry_exists(const fs::path& path) {
  std::error_code error;
  // symlink_status() does not follow links, so a link whose target is gone still counts as a taken
  // name.
  return fs::exists(fs::symlink_status(path, error));
}

std::expected<std::string, std::error_code> read_file_at(const fs::path& path, std::uint64_t offset,
                                                         std::size_t max_bytes) {
  Descriptor file(open_file(path, O_RDONLY));
  if (!file.valid()) return std::unexpected(last_error());
  std::string content;
  std::array<char, 64 * 1024> buffer{};
  while (content.size() < max_bytes) {
    // The request is capped by what is still wanted: for max_bytes 100,000, full reads bring
    // 65,536 and then 34,464 bytes. The position comes from content.size(), so a short read simply
    // continues where it stopped.
    const ssize_t got = ::pread(file.get(), buffer.data(), std::min(buffer.size(), max_bytes - content.size()),
                                static_cast<off_t>(offset + content.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    // Zero means the end of the file; an offset past the end therefore gives an empty string, not
    // an error.
    if (got == 0) break;
    content.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return content;
}

std::expected<std::string, std::error_code> read_file_head(const fs::path& path, std::size_t max_bytes) {
  return read_file_at(path, 0, max_bytes);
}

std::expected<std::string, std::error_code> read_file(const fs::path& path) {
  return read_file_head(path, std::numeric_limits<std::size_t>::max());
}

Status write_file(const fs::path& path, std::string_view bytes, FileAccess access) {
  // O_TRUNC drops the old content at once, so a later failure cannot bring it back. Use
  // replace_file() where the old content must survive.
  Descriptor file(open_file(path, O_WRONLY | O_CREAT | O_TRUNC, access));
  if (!file.valid()) return std::unexpected(last_error());
  if (auto written = write_all(file.get(), bytes); !written) return written;
  if (auto synced = sync(file.get()); !synced) return synced;
  return file.close();
}

std::expected<void, AppendFailure> append_to_file(const fs::path& path, std::string_view bytes) {
  Descriptor file(open_file(path, O_WRONLY | O_CREAT | O_APPEND));
  if (!file.valid()) return std::unexpected(AppendFailure{false, last_error()});
  // The size before the write is the length to return to if it fails partway. Success is not
  // flushed to the disk here, unlike in write_file().
  struct stat before {};
  if (::fstat(file.get(), &before) != 0) return std::unexpected(AppendFailure{true, last_error()});
  if (auto written = write_all(file.get(), bytes); !written) {
    (void)::ftruncate(file.get(), before.st_size);
    return std::unexpected(AppendFailure{true, written.error()});
  }
  if (auto closed = file.close(); !closed) return std::unexpected(AppendFailure{true, closed.error()});
  return {};
}

Status extend_in_place(const fs::path& path, std::uint64_t length, std::string_view tail,
                       std::span<const Patch> patches) {
  Descriptor file(open_file(path, O_RDWR | O_NOFOLLOW));
  if (!file.valid()) return std::unexpected(last_error());
  const auto end = static_cast<off_t>(length);
  const auto cut_back = [&](std::error_code error) -> Status {
    (void)::ftruncate(file.get(), end);
    return std::unexpected(error);
  };
  if (::ftruncate(file.get(), end) != 0) return std::unexpected(last_error());
  if (::lseek(file.get(), end, SEEK_SET) < 0) return std::unexpected(last_error());
  if (auto written = write_all(file.get(), tail); !written) return cut_back(written.error());
  if (::fdatasync(file.get()) != 0) return cut_back(last_error());
  for (const Patch& patch : patches) {
    if (::lseek(file.get(), static_cast<off_t>(patch.offset), SEEK_SET) < 0) return cut_back(last_error());
    if (auto written = write_all(file.get(), patch.bytes); !written) return cut_back(written.error());
  }
  if (::fdatasync(file.get()) != 0) return cut_back(last_error());
  return file.close();
}

ReplacementFile::ReplacementFile(int fd, fs::path temporary, fs::path target)
    : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}

// The source is left with fd_ at -1 and an empty temporary_, so its destructor neither closes the
// descriptor nor deletes the file that the new object owns. The explicit clear is needed because a
// moved-from path has no specified value.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), temporary_(std::move(other.temporary_)), target_(std::move(other.target_)) {
  other.temporary_.clear();
}

ReplacementFile::~ReplacementFile() { discard(); }

// Does nothing after a successful commit, which leaves fd_ at -1 and temporary_ empty.
void ReplacementFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::expected<ReplacementFile, std::error_code> ReplacementFile::create(const fs::path& target, FileAccess access) {
  for (;;) {
    fs::path temporary = target;
    // A short name of its own, so a target name near the length limit still fits.
    temporary.replace_filename(".~kestova-" + random_suffix() + ".tmp");
    // O_EXCL refuses a name already in use, and the loop then draws another suffix. Staying in the
    // target's folder matters because a rename cannot cross file systems.
    const int fd = open_file(temporary, O_WRONLY | O_CREAT | O_EXCL, access);
    if (fd >= 0) return ReplacementFile(fd, std::move(temporary), target);
    if (errno != EEXIST) return std::unexpected(last_error());
  }
}

Status ReplacementFile::write(std::string_view bytes) { return write_all(fd_, bytes); }

Status ReplacementFile::flush_and_close() {
  // The flush comes before the rename; otherwise a crash could leave the target's name on content
  // that never reached the disk.
  if (auto synced = sync(fd_); !synced) return synced;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return std::unexpected(last_error());
  return {};
}

Status ReplacementFile::commit() {
  if (auto closed = flush_and_close(); !closed) return closed;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return std::unexpected(last_error());
  // The temporary name is gone after the rename; clearing it keeps discard() from unlinking
  // whatever might take that name later.
  temporary_.clear();
  sync_folder(target_.parent_path());
  return {};
}

Status ReplacementFile::commit_as_new() {
  if (auto closed = flush_and_close(); !closed) return closed;
  if (rename_no_replace(temporary_, target_) != 0) return std::unexpected(last_error());
  temporary_.clear();
  sync_folder(target_.parent_path());
  return {};
}

Status replace_file(const fs::path& path, std::string_view bytes, FileAccess access) {
  auto file = ReplacementFile::create(path, access);
  if (!file) return std::unexpected(file.error());
  // Returning here destroys the uncommitted object, which removes the temporary file.
  if (auto written = file->write(bytes); !written) return written;
  return file->commit();
}

Status create_new_file(const fs::path& path, std::string_view bytes, FileAccess access) {
  auto file = ReplacementFile::create(path, access);
  if (!file) return std::unexpected(file.error());
  if (auto written = file->write(bytes); !written) return written;
  return file->commit_as_new();
}

}  // namespace kestova::diagnostics::file_io
