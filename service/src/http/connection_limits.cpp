#include "http/connection_limits.hpp"

#include <sys/resource.h>

#include <algorithm>

namespace kestova {
namespace {

// Descriptors kept free of connections: the database and its journal, the log, the
// listening socket, the work pool's wake-ups, and one being accepted to be refused.
constexpr std::size_t kReservedDescriptors = 64;
constexpr rlim_t kWantedDescriptors = 8192;

}  // namespace

ConnectionLimits::ConnectionLimits(std::size_t total, std::size_t per_peer)
    : total_limit_(total), per_peer_limit_(per_peer) {}

ConnectionLimits::Slot ConnectionLimits::try_admit(const std::string& peer) {
  {
    std::lock_guard lock(mutex_);
    auto& mine = per_peer_[peer];
    if (total_ >= total_limit_ || mine >= per_peer_limit_) {
      if (mine == 0) per_peer_.erase(peer);
      return nullptr;
    }
    ++total_;
    ++mine;
  }
  // Points at the limits only so the slot tests true; releasing it counts the connection out.
  return Slot(static_cast<void*>(this), [self = shared_from_this(), peer](void*) { self->release(peer); });
}

void ConnectionLimits::release(const std::string& peer) {
  std::lock_guard lock(mutex_);
  --total_;
  if (--per_peer_[peer] == 0) per_peer_.erase(peer);
}

std::size_t connection_budget(std::size_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::min<std::size_t>(wanted, 256);
  const rlim_t raised =
      limit.rlim_max == RLIM_INFINITY ? kWantedDescriptors : std::min(limit.rlim_max, kWantedDescriptors);
  if (raised > limit.rlim_cur) {
    rlimit higher{raised, limit.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &higher) == 0) limit.rlim_cur = raised;
  }
  const std::size_t room = limit.rlim_cur > kReservedDescriptors * 2
                               ? std::size_t(limit.rlim_cur - kReservedDescriptors)
                               : std::size_t(limit.rlim_cur / 2);
  return std::min(wanted, room);
}

}  // namespace kestova
