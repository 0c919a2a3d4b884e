#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "deep_links/install_command.h"

extern char** environ;

namespace kestova::deep_links {
namespace {

constexpr std::size_t kMaxOutput = 64 * 1024;

struct SpawnActions {
  posix_spawn_file_actions_t actions{};
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::expected<pid_t, std::string> spawn(const std::vector<std::string>& argv,
                                        const posix_spawn_file_actions_t* actions) {
  if (argv.empty()) return std::unexpected(std::string("No install command."));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (const int rc = posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ); rc != 0) {
    return std::unexpected("Could not start " + argv[0] + ": " + std::strerror(rc));
  }
  return pid;
}

std::expected<ProgramExit, std::string> wait_for(pid_t pid, const std::string& name) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected("Lost track of " + name + ": " + std::strerror(errno));
  }
  if (WIFEXITED(status)) return ProgramExit{true, WEXITSTATUS(status)};
  return ProgramExit{false, WTERMSIG(status)};
}

}  // namespace

std::expected<ProgramExit, std::string> run_to_end(const std::vector<std::string>& argv) {
  auto pid = spawn(argv, nullptr);
  if (!pid) return std::unexpected(pid.error());
  return wait_for(*pid, argv[0]);
}

std::expected<void, std::string> run_and_wait(const std::vector<std::string>& argv) {
  auto ended = run_to_end(argv);
  if (!ended) return std::unexpected(ended.error());
  if (ended->exited && ended->code == 0) return {};
  if (ended->exited) {
    return std::unexpected(argv[0] + " could not install the update (exit status " + std::to_string(ended->code) +
                           ").");
  }
  return std::unexpected(argv[0] + " ended before installing the update (signal " + std::to_string(ended->code) + ").");
}

std::expected<std::string, std::string> run_for_output(const std::vector<std::string>& argv) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return std::unexpected(std::string("Could not make a pipe: ") + std::strerror(errno));
  Descriptor reading{ends[0]};
  Descriptor writing{ends[1]};
  SpawnActions actions;
  posix_spawn_file_actions_adddup2(&actions.actions, writing.fd, STDOUT_FILENO);
  auto pid = spawn(argv, &actions.actions);
  ::close(std::exchange(writing.fd, -1));
  if (!pid) return std::unexpected(pid.error());
  std::string output;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(reading.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (output.size() < kMaxOutput) output.append(buffer, std::min<std::size_t>(got, kMaxOutput - output.size()));
  }
  auto ended = wait_for(*pid, argv[0]);
  if (!ended) return std::unexpected(ended.error());
  if (!ended->exited || ended->code != 0) return std::unexpected(argv[0] + " failed");
  return output;
}

}  // namespace kestova::deep_links
