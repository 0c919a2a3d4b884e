// Slows down password guessing: after a few failed sign-ins for a name, further attempts
// for it are refused for a while, the wait doubling with each failure (up to 5 minutes).
// An attempt counts as a failure from the moment it is let through, before its password is
// hashed, so that attempts running side by side cannot all pass the same check; a success
// clears the name. Thread rules: all members may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace kestova {

class LoginThrottle final {
 public:
  // Seconds the name must still wait before its next attempt; 0 when it may try now, and then
  // the attempt is counted as a failure until record_success says otherwise.
  [[nodiscard]] std::int64_t begin_attempt(const std::string& username, std::int64_t now);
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
