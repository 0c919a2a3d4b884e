#pragma once
// Runs the system installer for a downloaded update and waits for it.
#include <expected>
#include <string>
#include <vector>

namespace kestova::deep_links {

// Starts `argv` (argv[0] looked up on PATH), with the program's environment and standard
// streams, and waits until it ends. Fails with a text naming the command unless it exits with 0.
[[nodiscard]] std::expected<void, std::string> run_and_wait(const std::vector<std::string>& argv);

}  // namespace kestova::deep_links
