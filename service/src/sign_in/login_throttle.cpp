#include "sign_in/login_throttle.hpp"

#include <algorithm>

namespace kestova {
namespace {

constexpr int kFreeFailures = 5;
constexpr std::int64_t kMaxWaitSeconds = 300;
constexpr std::int64_t kForgetAfterSeconds = 3600;
constexpr std::size_t kMaxTrackedNames = 10000;

}  // namespace

std::int64_t LoginThrottle::begin_attempt(const std::string& username, std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (const auto it = failures_.find(username); it != failures_.end() && it->second.blocked_until > now)
    return it->second.blocked_until - now;
  if (failures_.size() >= kMaxTrackedNames)
    std::erase_if(failures_, [now](const auto& entry) { return now - entry.second.last > kForgetAfterSeconds; });
  if (failures_.size() >= kMaxTrackedNames) failures_.clear();
  Failures& f = failures_[username];
  if (now - f.last > kForgetAfterSeconds) f = Failures{};
  f.last = now;
  if (++f.count > kFreeFailures)
    f.blocked_until =
        now + std::min<std::int64_t>(kMaxWaitSeconds, std::int64_t(1) << std::min(f.count - kFreeFailures, 9));
  return 0;
}

void LoginThrottle::record_success(const std::string& username) {
  std::lock_guard lock(mutex_);
  failures_.erase(username);
}

}  // namespace kestova
