#pragma once
// The capture trace log: a plain-text diagnostic log of capture and note events in the
// application log folder, bounded to the log and one backup of about 10 MiB each, with access
// tokens removed from everything that enters or leaves it.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::diagnostics {

// The log is moved to its backup before an append when it is larger than this.
inline constexpr std::uintmax_t kCaptureTraceLogMaxBytes = 10'485'760;

class CaptureTraceLog final {
 public:
  // Creates the log folder, redacts the stored log and its backup, remembers the log path and
  // writes "[CaptureTrace] log-session-start". Until it has run, lines are dropped.
  [[nodiscard]] std::expected<void, std::string> init();

  // Trims one line, redacts it and appends it. A line that cannot be written is lost silently.
  void write(std::string_view line);

  // The remembered log path, or before init() the path the folder rules give.
  [[nodiscard]] std::expected<std::filesystem::path, std::string> path() const;

  // Writes the backup followed by the log, redacted, to a new file in the Downloads folder and
  // answers its path. The log and its backup stay as they are.
  [[nodiscard]] std::expected<std::filesystem::path, std::string> export_to_downloads() const;

 private:
  [[nodiscard]] std::optional<std::filesystem::path> remembered_path() const;

  mutable std::mutex mutex_;  // guards path_ only; file work happens outside it
  std::optional<std::filesystem::path> path_;
};

// The process-wide log that the commands and the core's own writers use.
[[nodiscard]] CaptureTraceLog& capture_trace_log();

// Initialises the process-wide log; set-up calls it once.
std::expected<void, std::string> init_capture_trace_log();

}  // namespace kestova::diagnostics
