#pragma once
// Captures what the process writes to file descriptor 2 while it lives, through a temporary
// file, and restores the previous standard error afterwards.
#include <cstdio>
#include <string>
#include <vector>

namespace kestova::testing {

class StderrCapture final {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written so far, split at line breaks.
  [[nodiscard]] std::vector<std::string> lines() const;

 private:
  std::FILE* file_ = nullptr;
  int saved_fd_ = -1;
};

}  // namespace kestova::testing
