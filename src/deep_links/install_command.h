#pragma once
// Runs the programs of an update's install (the installer, the package tools) and waits for them.
// Each call blocks its thread until the program ends; calls on several threads are independent.
#include <expected>
#include <string>
#include <vector>

namespace kestova::deep_links {

struct ProgramExit {
  bool exited = false;  // false when a signal ended it
  int code = 0;         // the exit status, else the signal
};

// Starts `argv` (argv[0] looked up on PATH), with the program's environment and standard
// streams, and waits until it ends. Fails only when it cannot be started or waited for.
[[nodiscard]] std::expected<ProgramExit, std::string> run_to_end(const std::vector<std::string>& argv);

// Starts `argv` like run_to_end and waits until it ends. Fails with a text naming the command
// unless it exits with 0.
[[nodiscard]] std::expected<void, std::string> run_and_wait(const std::vector<std::string>& argv);

// What `argv` writes to its standard output (at most 64 KiB kept), when it exits with 0.
[[nodiscard]] std::expected<std::string, std::string> run_for_output(const std::vector<std::string>& argv);

}  // namespace kestova::deep_links
