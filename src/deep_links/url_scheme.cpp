/*
 * Makes the program the current user's handler for its URL scheme by keeping two files up to date.
 * register_url_scheme builds the wanted text of each, and keep_content compares it with the disk
 * and writes only on a difference, so repeated runs change nothing once both are right.
 */
#include "deep_links/url_scheme.h"

#include <filesystem>
#include <system_error>

#include "deep_links/desktop_entry.h"
#include "deep_links/mime_apps.h"
#include "diagnostics/file_io.h"
#include "lib/paths.h"

namespace kestova::deep_links {
namespace {

namespace fs = std::filesystem;
namespace file_io = diagnostics::file_io;

std::unexpected<std::string> failed(std::string_view what, const fs::path& path, const std::error_code& error) {
  return std::unexpected(std::string(what) + " " + path.string() + ": " + error.message());
}

// Writes `content` to `path` unless it already holds exactly that.
std::expected<void, std::string> keep_content(const fs::path& path, std::string_view content) {
  // A file that cannot be read is treated like a differing one and goes on to be written.
  if (auto current = file_io::read_file(path); current && *current == content) return {};
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) return failed("Failed to create", path.parent_path(), error);
  if (auto written = file_io::replace_file(path, content, file_io::FileAccess::by_umask); !written)
    return failed("Failed to write", path, written.error());
  return {};
}

}  // namespace

std::expected<void, std::string> register_url_scheme() {
  auto entry = desktop_entry_for(paths::executable());
  if (!entry) return std::unexpected(entry.error());
  // The desktop entry comes first: if it cannot be written, the list is not pointed at it.
  const fs::path entry_path = paths::data_home() / "applications" / kDesktopFileName;
  if (auto kept = keep_content(entry_path, *entry); !kept) return kept;

  const fs::path list_path = paths::config_home() / "mimeapps.list";
  std::string list;
  // A missing list starts out empty, but an existing one that cannot be read stops the
  // registration; going on with empty text would replace the user's other defaults.
  if (file_io::entry_exists(list_path)) {
    auto current = file_io::read_file(list_path);
    if (!current) return failed("Failed to read", list_path, current.error());
    list = std::move(*current);
  }
  return keep_content(list_path, with_default_application(list, kSchemeMimeType, kDesktopFileName));
}

}  // namespace kestova::deep_links
