/*
 * Points descriptor 2 at a temporary file and reads that file back as lines, so writes that go
 * straight to the descriptor are caught as well as stdio output.
 */
#include "kestova_api/support/stderr_capture.h"

#include <unistd.h>
#include <stdexcept>

namespace kestova::testing {

StderrCapture::StderrCapture() {
  // Empties stdio's buffer first, so earlier output reaches the old target and not the capture.
  std::fflush(stderr);
  file_ = std::tmpfile();
  saved_fd_ = ::dup(STDERR_FILENO);
  if (file_ == nullptr || saved_fd_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
    throw std::runtime_error("cannot capture standard error");
  }
}

StderrCapture::~StderrCapture() {
  std::fflush(stderr);
  ::dup2(saved_fd_, STDERR_FILENO);
  ::close(saved_fd_);
  std::fclose(file_);
}

std::vector<std::string> StderrCapture::lines() const {
  std::fflush(stderr);
  std::string text;
  char buffer[4096];
  const int fd = ::fileno(file_);
  for (off_t at = 0;;) {
    // pread leaves alone the file offset that descriptor 2 shares with file_.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  std::vector<std::string> out;
  for (std::size_t start = 0; start < text.size();) {
    const auto end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

}  // namespace kestova::testing
