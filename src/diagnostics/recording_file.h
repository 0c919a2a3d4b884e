#pragma once
// A meeting recording on disk that grows in place: each later stretch costs its own size, and a
// save cut short between the samples and the header (a crash, a killed process, a power cut) is
// repaired from the file's length.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace kestova::diagnostics::recording_file {

// Where the samples of a stored recording lie.
struct Layout {
  std::uint64_t data_offset;
  // Whole samples from `data_offset` to the end of the file, whatever the header says.
  std::uint64_t data_bytes;
  // Whether both header sizes describe exactly the file's length.
  bool header_current;
};

// The layout of the 16 kHz mono 16-bit recording at `path` whose samples run to the end of the
// file; nothing for any other file (no recording, another format, chunks after the samples).
[[nodiscard]] std::optional<Layout> inspect(const std::filesystem::path& path);

// Adds `samples` after the recording's samples, makes them durable, then writes both header sizes.
// A failure leaves the file holding its earlier samples. Refused (value_too_large) when the sizes
// would not fit the header.
[[nodiscard]] std::expected<void, std::error_code> append(const std::filesystem::path& path, const Layout& layout,
                                                          std::string_view samples);

// Writes header sizes that match the file's length.
[[nodiscard]] std::expected<void, std::error_code> repair(const std::filesystem::path& path, const Layout& layout);

// Repairs every recording one folder below `recordings` whose header lags its length; answers
// the files repaired. A missing folder holds nothing to repair; a link in place of a meeting's
// folder is never followed.
[[nodiscard]] std::vector<std::filesystem::path> repair_all(const std::filesystem::path& recordings);

}  // namespace kestova::diagnostics::recording_file
