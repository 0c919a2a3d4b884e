/*
 * Finds and creates the folder for exports and supplies the whole-second clock value used in their
 * names.
 */
#include "diagnostics/downloads.h"

#include <chrono>
#include <system_error>

#include "lib/paths.h"
#include "lib/text.h"

namespace kestova::diagnostics {
namespace fs = std::filesystem;

std::expected<fs::path, std::string> ensure_downloads_folder() {
  const fs::path folder = paths::downloads_dir();
  if (!folder.is_absolute()) {
    return std::unexpected("Could not resolve Downloads folder: the home folder is unknown (HOME is not set)");
  }
  std::error_code error;
  // An existing folder is not an error here, so repeated exports pass.
  fs::create_directories(folder, error);
  if (error) return std::unexpected(text::concat("Could not create Downloads folder: ", error.message()));
  return folder;
}

std::int64_t unix_seconds_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  // Clamps a clock set before 1970, so names never carry a minus sign.
  return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

}  // namespace kestova::diagnostics
