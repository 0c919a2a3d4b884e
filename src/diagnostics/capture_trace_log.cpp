/*
 * Keeps a line-based log with access tokens removed on the way in, again at start-up and once more
 * on export. init() resolves the path, cleans the stored files and then sets path_, which is what
 * switches write() on. From there a line is trimmed, redacted and handed to append_line(), which
 * rotates an oversized log before it appends. The helpers turn system error codes into prefixed
 * messages, so callers get text they can show.
 */
#include "diagnostics/capture_trace_log.h"

#include <iostream>
#include <system_error>

#include "common/unicode_text.h"
#include "diagnostics/downloads.h"
#include "diagnostics/file_io.h"
#include "diagnostics/redaction.h"
#include "lib/paths.h"
#include "lib/text.h"

namespace kestova::diagnostics {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kLogFileName = "capture-trace.log";

using Status = std::expected<void, std::string>;

std::string failure(std::string_view prefix, const std::error_code& error) {
  return text::concat(prefix, error.message());
}

// The += of a path adds text without a separator, so "capture-trace.log" becomes
// "capture-trace.log.1" in the same folder, where a plain rename can reach it.
fs::path backup_of(const fs::path& log) {
  fs::path backup = log;
  backup += ".1";
  return backup;
}

// The local state folder, else the roaming data folder, each with the identifier and "logs".
std::expected<fs::path, std::string> resolve_log_path() {
  // An empty or relative folder is passed over, so the log cannot land relative to the working
  // directory.
  if (fs::path local = paths::app_log_dir(); local.is_absolute()) return local / kLogFileName;
  if (fs::path roaming = paths::app_data_dir(); roaming.is_absolute()) return roaming / "logs" / kLogFileName;
  return std::unexpected("Could not resolve log directory: the home folder is unknown (HOME is not set)");
}

// append_line() repeats this before each append, so a folder deleted while the program runs is
// made again.
Status create_log_folder(const fs::path& log) {
  if (auto created = file_io::create_private_folders(log.parent_path()); !created) {
    return std::unexpected(failure("Could not create log directory: ", created.error()));
  }
  return {};
}

// The bytes of `file`, or nothing when it is not an existing file.
std::expected<std::optional<std::string>, std::string> read_if_present(const fs::path& file) {
  std::error_code error;
  // A folder in this place, or a failed status check, counts as absent too; an error is reported
  // just for a regular file that cannot be read.
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  auto bytes = file_io::read_file(file);
  if (!bytes) return std::unexpected(failure("Could not read capture log: ", bytes.error()));
  return std::move(*bytes);
}

// Rewrites a stored log without the tokens it holds; text that is not UTF-8 is left alone.
Status redact_stored_file(const fs::path& file) {
  auto content = read_if_present(file);
  if (!content) return std::unexpected(content.error());
  if (!*content || !unicode::is_valid_utf8(**content)) return {};
  const std::string redacted = redact_access_tokens(**content);
  // Unchanged text is not written back, which spares a start-up without stored tokens two file
  // replacements.
  if (redacted == **content) return {};
  if (auto written = file_io::replace_file(file, redacted); !written) {
    return std::unexpected(failure("Could not rewrite capture log: ", written.error()));
  }
  return {};
}

Status append_line(const fs::path& log, std::string_view line) {
  if (auto created = create_log_folder(log); !created) return created;

  // Only a file too large is rotated; anything else in its place fails to open below.
  std::error_code error;
  // file_size() answers the largest possible value when it fails, so without the !error test a
  // failed check would look like a huge log and rotate it. A log of exactly 10,485,760 bytes
  // stays; at 10,485,761 it moves. The check precedes the append, so the log can pass the limit by
  // its last line.
  if (fs::is_regular_file(log, error) && fs::file_size(log, error) > kCaptureTraceLogMaxBytes && !error) {
    // The rename replaces any older backup in one step.
    fs::rename(log, backup_of(log), error);
    if (error) return std::unexpected(failure("Could not rotate capture log: ", error));
  }

  if (auto appended = file_io::append_to_file(log, text::concat(line, '\n')); !appended) {
    const auto& [opened, cause] = appended.error();
    return std::unexpected(failure(opened ? "Could not write capture log: " : "Could not open capture log: ", cause));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> CaptureTraceLog::init() {
  auto log = resolve_log_path();
  if (!log) return std::unexpected(log.error());
  if (auto created = create_log_folder(*log); !created) return created;

  // A failed redaction is reported on stderr and the session still starts. Both rewrites must come
  // before path_ is set: they swap in a new file, and a line that write() appended between the
  // read and the swap would be lost.
  if (auto redacted = redact_stored_file(*log); !redacted) {
    std::cerr << "[CaptureTrace] could not redact capture log: " << redacted.error() << '\n';
  }
  if (auto redacted = redact_stored_file(backup_of(*log)); !redacted) {
    std::cerr << "[CaptureTrace] could not redact capture log backup: " << redacted.error() << '\n';
  }
  {
    std::lock_guard lock(mutex_);
    path_ = *log;
  }
  return append_line(*log, "[CaptureTrace] log-session-start");
}

void CaptureTraceLog::write(std::string_view line) {
  const std::string redacted = redact_access_tokens(unicode::trim_white_space(line));
  if (auto log = remembered_path()) (void)append_line(*log, redacted);
}

std::expected<fs::path, std::string> CaptureTraceLog::path() const {
  if (auto log = remembered_path()) return *log;
  return resolve_log_path();
}

std::expected<fs::path, std::string> CaptureTraceLog::export_to_downloads() const {
  auto log = path();
  if (!log) return std::unexpected(log.error());

  std::string content;
  auto backup = read_if_present(backup_of(*log));
  if (!backup) return std::unexpected(backup.error());
  if (*backup) {
    content = std::move(**backup);
    // Keeps the last backup line and the first log line apart when the backup has no final
    // newline. The empty() test must come first, because back() needs at least one character.
    if (content.empty() || content.back() != '\n') content += '\n';
  }
  auto current = read_if_present(*log);
  if (!current) return std::unexpected(current.error());
  if (*current) content += **current;
  if (content.empty()) return std::unexpected("Capture trace log is empty.");

  auto downloads = ensure_downloads_folder();
  if (!downloads) return std::unexpected(downloads.error());
  const fs::path target = *downloads / text::concat("kestova-penvale-capture-trace-", unix_seconds_now(), ".log");
  // Redaction runs again here because redact_stored_file() skips content that is not UTF-8;
  // converting first gives the redaction valid text.
  if (auto written = file_io::replace_file(target, redact_access_tokens(unicode::to_valid_utf8(content)),
                                           file_io::FileAccess::by_umask);
      !written) {
    return std::unexpected(failure("Could not write export log: ", written.error()));
  }
  return target;
}

// Hands out a copy made under the lock, so callers can do slow file work without holding it.
std::optional<fs::path> CaptureTraceLog::remembered_path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

// The static is built on the first call, and the language makes that first call safe between
// threads.
CaptureTraceLog& capture_trace_log() {
  static CaptureTraceLog log;
  return log;
}

std::expected<void, std::string> init_capture_trace_log() { return capture_trace_log().init(); }

}  // namespace kestova::diagnostics
