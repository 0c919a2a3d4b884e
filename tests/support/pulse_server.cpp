#include "support/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kestova::testing {
namespace {

bool answers(const std::filesystem::path& socket_path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socket_path.native().copy(address.sun_path, sizeof(address.sun_path) - 1);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

std::string replace_all(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

PulseServer::PulseServer(std::string script) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestova-pulse-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create the PulseAudio test folder");
  folder_ = pattern;
  std::filesystem::create_directories(folder_ / "runtime");
  std::filesystem::create_directories(folder_ / "home");
  socket_ = folder_ / "runtime" / "native";
  // The native protocol comes last: once the socket answers, every module above it is loaded.
  std::ofstream(folder_ / "server.pa") << replace_all(std::move(script), "@DIR@", folder_.string()) << '\n'
                                       << "load-module module-native-protocol-unix auth-anonymous=1 socket="
                                       << socket_.string() << '\n';
  ::setenv("PULSE_SERVER", ("unix:" + socket_.string()).c_str(), 1);
  start();
}

PulseServer::~PulseServer() {
  kill();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void PulseServer::start() {
  // Pipe sources make their FIFOs themselves and refuse to start when one is left over.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    if (entry.is_fifo()) std::filesystem::remove(entry.path());
  }
  const std::string home = (folder_ / "home").string();
  const std::string runtime = (folder_ / "runtime").string();
  const std::string script = (folder_ / "server.pa").string();
  const std::string log = (folder_ / "pulseaudio.log").string();
  const pid_t parent = ::getpid();
  daemon_ = ::fork();
  if (daemon_ < 0) throw std::runtime_error("cannot fork for pulseaudio");
  if (daemon_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
    ::unsetenv("PULSE_SERVER");
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
    }
    const std::string script_arg = "--file=" + script;
    ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr", script_arg.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!answers(socket_)) {
    int status = 0;
    if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
      daemon_ = -1;
      throw std::runtime_error("pulseaudio ended at start; see " + log);
    }
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("pulseaudio did not answer; see " + log);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void PulseServer::kill() {
  if (daemon_ <= 0) return;
  ::kill(daemon_, SIGKILL);
  ::waitpid(daemon_, nullptr, 0);
  daemon_ = -1;
  std::error_code ignored;
  std::filesystem::remove(socket_, ignored);
}

void PulseServer::freeze() {
  ::kill(daemon_, SIGSTOP);
  // The signal only asks: a daemon busy on another core answers on until it has stopped.
  int status = 0;
  while (::waitpid(daemon_, &status, WUNTRACED) < 0 && errno == EINTR) {
  }
}

void PulseServer::thaw() { ::kill(daemon_, SIGCONT); }

std::string PulseServer::pactl(std::string_view args) const {
  const std::string command = "pactl " + std::string(args) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run pactl");
  std::string output;
  std::array<char, 4096> chunk;
  while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), n);
  if (::pclose(pipe) != 0) throw std::runtime_error(command + " failed: " + output);
  return output;
}

void write_to_pipe(const std::filesystem::path& fifo, std::string_view bytes) {
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + fifo.string());
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  ::close(fd);
}

}  // namespace kestova::testing
