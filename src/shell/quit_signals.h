#pragma once
// SIGTERM (a desktop session's logout or shutdown), SIGINT (Ctrl+C) and SIGHUP (a closed
// terminal) as quit requests on the main thread. The handler only writes one byte to a pipe
// (async-signal-safe, errno kept); a socket notifier on the pipe's other end runs `on_signal`
// in the event loop. One instance at a time, created and destroyed on the main thread; it owns
// the pipe and puts the previous handlers back when it goes.
#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>

namespace kestova::shell {

class QuitSignals final {
 public:
  explicit QuitSignals(std::function<void()> on_signal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_[3] = {};
};

}  // namespace kestova::shell
