#pragma once
// Where exports go: the user's Downloads folder, and the clock that names exported files.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace kestova::diagnostics {

// The Downloads folder, created when missing. Fails with "Could not resolve Downloads folder: …"
// or "Could not create Downloads folder: …".
[[nodiscard]] std::expected<std::filesystem::path, std::string> ensure_downloads_folder();

// Whole seconds since 1 January 1970 UTC; 0 when the clock is earlier.
[[nodiscard]] std::int64_t unix_seconds_now();

}  // namespace kestova::diagnostics
