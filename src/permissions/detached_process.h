#pragma once
// Programs the core starts and leaves running on their own (a settings window): in a session of
// their own, never waited for; they outlive the program.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestova::permissions {

// The executable file named `program` in a folder of $PATH, if there is one.
[[nodiscard]] std::optional<std::filesystem::path> find_on_path(const std::string& program);

// Starts `executable` with `args`. The error is the system's text of why it could not be
// started; once it runs, how it fares is its own affair.
[[nodiscard]] std::expected<void, std::string> start_detached(const std::filesystem::path& executable,
                                                              const std::vector<std::string>& args);

}  // namespace kestova::permissions
