/*
 * Finds programs on the search path and starts them in sessions of their own. A caller looks a
 * name up first and passes the resulting path on, since starting does no search itself.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "permissions/detached_process.h"

extern char** environ;

namespace kestova::permissions {

std::optional<std::filesystem::path> find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view folders(path);
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // After the last folder the view becomes empty, which ends the loop.
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    // An empty entry, as in "/usr/bin::/bin", conventionally means the current directory; it is
    // skipped here.
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    std::error_code error;
    // The error_code overload makes an unreadable folder count as no match instead of throwing.
    if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::expected<void, std::string> start_detached(const std::filesystem::path& executable,
                                                const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = executable.string();
  argv.push_back(program.data());
  // posix_spawn wants mutable strings, so argv points into these copies; they must stay unchanged
  // until the call returns.
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A new session detaches the child from the program's terminal and its signals.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number itself and need not set errno.
  if (failed != 0) return std::unexpected(std::strerror(failed));
  // Nobody waits for the window; a thread of its own collects the exit so no zombie is left.
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return {};
}

}  // namespace kestova::permissions
