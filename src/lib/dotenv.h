#pragma once
// Reader for the optional runtime.env beside the executable (KEY=VALUE lines, dotenv style).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kestova::dotenv {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Parses dotenv text: blank lines and '#' comments are skipped, an optional leading
// "export " is dropped, values may be single- or double-quoted (double quotes expand
// \n, \t, \" and \\), an unquoted value ends at " #". Lines without a valid key are skipped.
[[nodiscard]] Entries parse(std::string_view text);

// Loads `file` into the process environment without overriding variables that are already
// set. Anything that goes wrong (missing, not a regular file, unreadable) leaves the
// environment as it was; returns how many variables were added.
std::size_t load_into_environment(const std::filesystem::path& file);

}  // namespace kestova::dotenv
