#include "shell/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <tuple>

namespace kestova::shell {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the current instance's pipe, read by the handler.
std::atomic<int> signal_pipe{-1};

void on_quit_signal(int) {
  const int saved = errno;
  const int fd = signal_pipe.load(std::memory_order_relaxed);
  const char byte = 1;
  // A write that fails finds the pipe full, which wakes the loop all the same.
  if (fd >= 0) std::ignore = ::write(fd, &byte, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> on_signal) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::cerr << "[shell] no pipe for quit signals; they end the program at once\n";
    return;
  }
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  signal_pipe.store(write_fd_);
  notifier_ = std::make_unique<QSocketNotifier>(read_fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, on_signal = std::move(on_signal)] {
    char drained[64];
    while (::read(read_fd_, drained, sizeof drained) > 0) {
    }
    on_signal();
  });
  struct sigaction action = {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
  if (read_fd_ < 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  signal_pipe.store(-1);
  notifier_.reset();
  ::close(read_fd_);
  ::close(write_fd_);
}

}  // namespace kestova::shell
