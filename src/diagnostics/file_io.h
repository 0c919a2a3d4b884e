#pragma once
// File operations of the diagnostics module that must never leave a half-written file behind.
// Each call opens, works and closes; nothing is kept between calls. Errors carry the operating
// system's code, whose message() is the text shown after a failure prefix.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace kestova::diagnostics::file_io {

using Status = std::expected<void, std::error_code>;

// Who may read a file this module creates. The program's own data (logs, recordings, stored
// state) is the user's alone; what the user takes out of the program (exports) gets the modes
// the user's umask allows, like any file the user makes.
enum class FileAccess { owner_only, by_umask };

// Creates `folder` and its missing parents, each new one readable by the owner only (0700).
// Folders that exist already are left as they are.
[[nodiscard]] Status create_private_folders(const std::filesystem::path& folder);

// A folder below another, held open: opened with openat and O_NOFOLLOW, so a link in its place
// is refused (std::errc::too_many_symbolic_link_levels), and names under io_path() keep meaning
// this very folder even when its path is changed meanwhile. The parent's own path is followed as
// the user set it up.
class HeldFolder final {
 public:
  // `name` is one path component; a missing folder is made 0700 when `create`.
  [[nodiscard]] static std::expected<HeldFolder, std::error_code> open_below(const std::filesystem::path& parent,
                                                                             const std::string& name, bool create);
  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&&) = delete;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();

  // A path that reaches the held folder through its descriptor, for the calls of this module.
  [[nodiscard]] std::filesystem::path io_path() const;

 private:
  explicit HeldFolder(int fd) : fd_(fd) {}
  int fd_;
};

// Whether anything (file, folder, link) has this name.
[[nodiscard]] bool entry_exists(const std::filesystem::path& path);

[[nodiscard]] std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path);

// The first `max_bytes` bytes of `path` (all of it when shorter).
[[nodiscard]] std::expected<std::string, std::error_code> read_file_head(const std::filesystem::path& path,
                                                                         std::size_t max_bytes);

// At most `max_bytes` bytes of `path` from `offset` on (fewer at the end of the file).
[[nodiscard]] std::expected<std::string, std::error_code> read_file_at(const std::filesystem::path& path,
                                                                       std::uint64_t offset, std::size_t max_bytes);

// Writes `bytes` to `path` (created or truncated) and flushes them to the disk.
[[nodiscard]] Status write_file(const std::filesystem::path& path, std::string_view bytes,
                                FileAccess access = FileAccess::owner_only);

// Why an append failed: the file could not be opened, or the bytes could not be written.
struct AppendFailure {
  bool opened;
  std::error_code error;
};

// Appends `bytes` to `path`, creating it (owner only) when missing. A failed write cuts the file back to
// its earlier length, so the file is either as before or holds all of `bytes`.
[[nodiscard]] std::expected<void, AppendFailure> append_to_file(const std::filesystem::path& path,
                                                                std::string_view bytes);

// Bytes to write over a part of a file.
struct Patch {
  std::uint64_t offset;
  std::string bytes;
};

// Grows the existing file `path` (never through a link) in place, in an order that a crash at any moment leaves
// repairable: cuts it to `length`, writes `tail` there and flushes it to the disk, then writes
// each patch and flushes again. On any failure the file is cut back to `length`. Costs the
// size of `tail`, never that of the file.
[[nodiscard]] Status extend_in_place(const std::filesystem::path& path, std::uint64_t length, std::string_view tail,
                                     std::span<const Patch> patches);

// A new content for `target`, built in a temporary file beside it and renamed over it by
// commit(). Until commit() succeeds `target` is untouched; an uncommitted temporary file is
// removed when the object goes away.
class ReplacementFile final {
 public:
  [[nodiscard]] static std::expected<ReplacementFile, std::error_code> create(
      const std::filesystem::path& target, FileAccess access = FileAccess::owner_only);
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  [[nodiscard]] Status write(std::string_view bytes);
  // Flushes the content to the disk and renames it over the target.
  [[nodiscard]] Status commit();
  // Like commit(), but only when nothing has the target's name: then fails with
  // std::errc::file_exists and leaves what is there untouched. The check and the rename are
  // one step, so nothing written in between is lost.
  [[nodiscard]] Status commit_as_new();

 private:
  ReplacementFile(int fd, std::filesystem::path temporary, std::filesystem::path target);
  void discard();
  [[nodiscard]] Status flush_and_close();

  int fd_;
  std::filesystem::path temporary_;
  std::filesystem::path target_;
};

// Replaces `path` with `bytes` through a ReplacementFile.
[[nodiscard]] Status replace_file(const std::filesystem::path& path, std::string_view bytes,
                                  FileAccess access = FileAccess::owner_only);

// Writes `bytes` as the new file `path` through a ReplacementFile's commit_as_new(): fails with
// std::errc::file_exists when the name is taken.
[[nodiscard]] Status create_new_file(const std::filesystem::path& path, std::string_view bytes, FileAccess access);

}  // namespace kestova::diagnostics::file_io
