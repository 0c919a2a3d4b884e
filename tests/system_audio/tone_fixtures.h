#pragma once
// Sound for the system-audio suites: WAV files made by sox, played into a sink with paplay, and
// the frequency of what came back.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace kestova::testing {

// A WAV file made by sox in `folder`: `effect` are the words after "synth SECONDS".
inline std::filesystem::path sox_wav(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& effect) {
  const auto path = folder / (name + ".wav");
  const std::string command = "sox -V1 -D -n -r 48000 -c 2 -b 16 " + path.string() + " synth " + effect;
  if (std::system(command.c_str()) != 0) throw std::runtime_error("sox failed: " + command);
  return path;
}

// paplay of a file into a sink, ended when it goes out of scope.
class Playing final {
 public:
  Playing(const std::filesystem::path& wav, const std::string& sink) {
    const std::string device = "--device=" + sink;
    const std::string file = wav.string();
    char* argv[] = {const_cast<char*>("paplay"), const_cast<char*>(device.c_str()), const_cast<char*>(file.c_str()),
                    nullptr};
    if (::posix_spawnp(&pid_, "paplay", nullptr, nullptr, argv, environ) != 0) throw std::runtime_error("no paplay");
  }
  ~Playing() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// Frequency from the rising zero crossings between the first and the last loud sample.
inline double frequency(const std::vector<float>& samples, std::uint32_t rate) {
  const auto loud = [](float s) { return std::abs(s) > 0.1f; };
  const auto first = std::ranges::find_if(samples, loud);
  const auto last = std::ranges::find_if(samples.rbegin(), samples.rend(), loud).base();
  if (first >= last) return 0.0;
  int rising = 0;
  for (auto it = first + 1; it < last; ++it) rising += *(it - 1) < 0.0f && *it >= 0.0f;
  return rising * static_cast<double>(rate) / static_cast<double>(last - first);
}

}  // namespace kestova::testing
