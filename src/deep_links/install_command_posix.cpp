/*
 * Starts a program with posix_spawnp, blocks until that child ends and turns the outcome into
 * success or a text for each way it can fail.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "deep_links/install_command.h"

extern char** environ;

namespace kestova::deep_links {

std::expected<void, std::string> run_and_wait(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::unexpected(std::string("No install command."));
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the child's start; the const_cast only serves
  // the C signature.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns its error code, so rc is read here and not errno.
  if (const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ); rc != 0) {
    return std::unexpected("Could not start " + argv[0] + ": " + std::strerror(rc));
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so EINTR waits again.
    if (errno != EINTR) return std::unexpected("Lost track of " + argv[0] + ": " + std::strerror(errno));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status)) {
    return std::unexpected(argv[0] + " could not install the update (exit status " +
                           std::to_string(WEXITSTATUS(status)) + ").");
  }
  return std::unexpected(argv[0] + " ended before installing the update (signal " + std::to_string(WTERMSIG(status)) +
                         ").");
}

}  // namespace kestova::deep_links
