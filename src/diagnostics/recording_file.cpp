#include "diagnostics/recording_file.h"

#include <algorithm>
#include <array>

#include "diagnostics/file_io.h"
#include "diagnostics/recording_wav.h"

namespace kestova::diagnostics::recording_file {
namespace fs = std::filesystem;
namespace {

// Enough for the header and the usual chunks in front of the samples.
constexpr std::size_t kHeadBytes = 64 * 1024;
constexpr std::uint64_t kMaxRiffSize = 0xFFFF'FFFFull;

std::uint32_t read_le32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

bool is_chunk_tag(std::string_view tag) {
  return std::ranges::all_of(tag, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Whether the bytes of `path` from `at` to `file_size` are whole RIFF chunks (a tag of printable
// characters, a size, the body and its pad byte), as a file with chunks after its samples has;
// the samples of a save cut before its header are not.
bool holds_chunks_to_end(const fs::path& path, std::uint64_t at, std::uint64_t file_size) {
  while (at < file_size) {
    auto header = file_io::read_file_at(path, at, 8);
    if (!header || header->size() < 8 || !is_chunk_tag(std::string_view(*header).substr(0, 4))) return false;
    const std::uint32_t size = read_le32(*header, 4);
    at += 8 + std::uint64_t{size} + (size & 1);
  }
  return at == file_size;
}

std::expected<void, std::error_code> write_sizes(const fs::path& path, const Layout& layout, std::string_view samples) {
  const std::uint64_t data_bytes = layout.data_bytes + samples.size();
  const std::uint64_t riff_size = recording_riff_size(layout.data_offset, data_bytes);
  if (data_bytes > kRecordingMaxDataBytes || riff_size > kMaxRiffSize) {
    return std::unexpected(std::make_error_code(std::errc::value_too_large));
  }
  const std::array<file_io::Patch, 2> sizes{
      file_io::Patch{4, recording_size_field(static_cast<std::uint32_t>(riff_size))},
      file_io::Patch{layout.data_offset - 4, recording_size_field(static_cast<std::uint32_t>(data_bytes))}};
  return file_io::extend_in_place(path, layout.data_offset + layout.data_bytes, samples, sizes);
}

}  // namespace

std::optional<Layout> inspect(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
  const std::uintmax_t file_size = fs::file_size(path, error);
  if (error) return std::nullopt;
  auto head = file_io::read_file_head(path, kHeadBytes);
  if (!head) return std::nullopt;
  const auto data = find_recording_data(*head);
  if (!data || data->data_offset > file_size) return std::nullopt;
  const std::uint64_t declared_end = data->data_offset + data->declared_bytes;
  if (declared_end < file_size && holds_chunks_to_end(path, declared_end + (data->declared_bytes & 1), file_size)) {
    return std::nullopt;
  }
  const std::uint64_t available = file_size - data->data_offset;
  const std::uint64_t data_bytes = available - available % 2;
  const bool current = data_bytes == available && data->declared_bytes == data_bytes &&
                       read_le32(*head, 4) == recording_riff_size(data->data_offset, data_bytes);
  return Layout{data->data_offset, data_bytes, current};
}

std::expected<void, std::error_code> append(const fs::path& path, const Layout& layout, std::string_view samples) {
  return write_sizes(path, layout, samples);
}

std::expected<void, std::error_code> repair(const fs::path& path, const Layout& layout) {
  return write_sizes(path, layout, {});
}

std::vector<fs::path> repair_all(const fs::path& recordings) {
  std::vector<fs::path> repaired;
  std::error_code error;
  for (const auto& meeting : fs::directory_iterator(recordings, error)) {
    // A link in the recordings folder leads out of it: it is never followed.
    if (!meeting.is_directory(error) || meeting.is_symlink(error)) continue;
    const auto held = file_io::HeldFolder::open_below(recordings, meeting.path().filename().string(), false);
    if (!held) continue;
    for (const auto& entry : fs::directory_iterator(held->io_path(), error)) {
      if (entry.path().extension() != ".wav") continue;
      const auto layout = inspect(entry.path());
      if (layout && !layout->header_current && repair(entry.path(), *layout)) {
        repaired.push_back(meeting.path() / entry.path().filename());
      }
    }
  }
  return repaired;
}

}  // namespace kestova::diagnostics::recording_file
