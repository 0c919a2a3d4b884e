#pragma once
// Runs the built kestova-cmd in a child process with the current environment (a TempHome's
// folders), optionally with a file-size limit that makes the disk look full.
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.h"

namespace kestova::testing {

struct CmdRun {
  int exit_code;
  std::vector<Json> lines;  // the JSON lines written to standard output
  std::string error_output;
};

// `work` holds the child's standard input and output files.
CmdRun run_kestova_cmd(const std::filesystem::path& work, const std::vector<std::string>& args,
                       const std::string& input = {}, std::optional<rlim_t> file_size_limit = {});

// One {"cmd":…,"args":…} line for standard input.
std::string command_line(std::string_view name, const Json& args);

}  // namespace kestova::testing
