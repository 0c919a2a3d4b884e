#pragma once
// A private PulseAudio daemon for one test program: its own runtime folder and home under a
// temporary folder, a script of modules, and PULSE_SERVER pointing at it for this process and
// the programs it starts. The daemon gets SIGKILL when the test program ends, also by a crash
// (PR_SET_PDEATHSIG), so none is left behind.
//
// Running as root: pulseaudio warns that it is "not intended to be run as root" and runs all
// the same as a per-user daemon when --system is not given; nothing more is needed.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kestova::testing {

class PulseServer final {
 public:
  // `script`: lines of PulseAudio's command language (load-module …, set-default-source …);
  // "@DIR@" stands for folder(). Starts the daemon and waits until it answers.
  explicit PulseServer(std::string script);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Starts the daemon again after kill().
  void start();
  // Kills the daemon at once, as a crash would, and waits for it.
  void kill();
  // Stops the daemon (SIGSTOP) so that it answers nothing, as a wedged server; thaw() resumes it.
  void freeze();
  void thaw();

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
  // Runs `pactl ARGS` against this server; its standard output. Throws when pactl fails.
  std::string pactl(std::string_view args) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path socket_;
  pid_t daemon_ = -1;
};

// Writes `bytes` into the FIFO of a module-pipe-source, all of it; returns when written.
void write_to_pipe(const std::filesystem::path& fifo, std::string_view bytes);

}  // namespace kestova::testing
