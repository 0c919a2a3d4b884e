/*
 * Runs kestova-local-service as a child process over a temporary folder and learns its address
 * from what it prints. The constructor makes the folder, forks, and reads the child's output until
 * the address appears, so files can be requested once it returns. After that, put writes into the
 * served folder and url joins the address with a file name. The destructor stops the child first
 * and then removes the folder.
 */
#include "deep_links/release_host.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace kestova::testing {

ReleaseHost::ReleaseHost() {
  // mkdtemp replaces the six X's in place, so it needs a writable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "kestova-releases-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  std::filesystem::create_directories(root_ / "releases");
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    const std::string data = (root_ / "data").string(), releases = (root_ / "releases").string();
    ::execl(KESTOVA_LOCAL_SERVICE_PATH, KESTOVA_LOCAL_SERVICE_PATH, "--port", "0", "--data", data.c_str(), "--releases",
            releases.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string seen;
  const std::regex listening("listening on (http://\\S+)");
  std::smatch match;
  char chunk[256];
  while (!std::regex_search(seen, match, listening)) {
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    // The parent has closed its write end, so a child that exits, for instance with 127 after a
    // failed execl, ends the read with 0 instead of blocking it.
    if (n <= 0) {
      ::close(out[0]);
      throw std::runtime_error("kestova-local-service ended before listening: " + seen);
    }
    seen.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  base_ = match[1].str();
  while (base_.ends_with('/')) base_.pop_back();
}

ReleaseHost::~ReleaseHost() {
  // kill with -1 would signal every process this user may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string ReleaseHost::put(const std::string& name, std::string_view bytes) {
  std::ofstream(root_ / "releases" / name, std::ios::binary) << bytes;
  return url(name);
}

std::string ReleaseHost::url(const std::string& name) const { return base_ + "/releases/kestova-penvale/" + name; }

}  // namespace kestova::testing
