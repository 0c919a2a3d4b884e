// Slows down password guessing: after a few failed sign-ins for a name, further attempts
// for it are refused for a while, the wait doubling with each failure (up to 5 minutes).
// A success clears the name. Thread rules: all members may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace kestova {

class LoginThrottle final {
 public:
  // Seconds the name must still wait before its next attempt; 0 when it may try now.
  [[nodiscard]] std::int64_t wait_seconds(const std::string& username, std::int64_t now);
  void record_failure(const std::string& username, std::int64_t now);
  void record_success(const std::string& username);

 private:
  struct Failures {
    int count = 0;
    std::int64_t blocked_until = 0;
    std::int64_t last = 0;
  };
  std::mutex mutex_;
  std::map<std::string, Failures> failures_;
};

}  // namespace kestova
