/*
 * Keeps the live meetings and weak references to the live sockets behind one registry lock. Calls
 * that may be slow or take other locks are made outside it, on shared pointers copied out first.
 * Eviction therefore works in stages: copy the list, mark meetings under their own locks, then
 * remove the marked ones.
 */
#include "live/live_meetings.hpp"

#include <algorithm>

namespace kestova {

std::shared_ptr<LiveMeeting> LiveMeetings::get_or_create(std::int64_t meeting_id,
                                                         const std::function<std::shared_ptr<LiveMeeting>()>& make) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = meetings_.find(meeting_id); it != meetings_.end() && !it->second->evicted) return it->second;
  }
  // make() runs unlocked, so two threads may both build a record for the same id. The second look
  // at the slot lets the first one stored win, and both callers get it.
  auto made = make();
  std::lock_guard lock(mutex_);
  auto& slot = meetings_[meeting_id];
  if (!slot || slot->evicted) slot = std::move(made);
  return slot;
}

void LiveMeetings::forget(std::int64_t meeting_id) {
  std::lock_guard lock(mutex_);
  meetings_.erase(meeting_id);
}

std::size_t LiveMeetings::size() const {
  std::lock_guard lock(mutex_);
  return meetings_.size();
}

std::size_t LiveMeetings::evict_orphans(std::chrono::steady_clock::time_point now,
                                        std::chrono::steady_clock::duration grace) {
  std::vector<std::shared_ptr<LiveMeeting>> all;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, meeting] : meetings_) all.push_back(meeting);
  }
  std::vector<std::shared_ptr<LiveMeeting>> expired;
  for (const auto& meeting : all) {
    std::lock_guard lock(meeting->mutex);
    // With a grace of 60 s, a meeting first seen ownerless at 100 s goes in the first sweep at 160
    // s or later. An owner seen in between restarts the count.
    if (!meeting->owner.expired()) {
      meeting->orphaned_since.reset();
    } else if (!meeting->orphaned_since) {
      meeting->orphaned_since = now;
    } else if (now - *meeting->orphaned_since >= grace) {
      meeting->evicted = true;
      expired.push_back(meeting);
    }
  }
  std::lock_guard lock(mutex_);
  // Once a meeting is marked evicted, get_or_create() may already have put a new record under its
  // id; comparing pointers keeps that one.
  for (const auto& meeting : expired)
    if (auto it = meetings_.find(meeting->id); it != meetings_.end() && it->second == meeting) meetings_.erase(it);
  return expired.size();
}

void LiveMeetings::add_socket(const std::weak_ptr<LiveSocket>& socket) {
  std::lock_guard lock(mutex_);
  std::erase_if(sockets_, [](const auto& w) { return w.expired(); });
  sockets_.push_back(socket);
}

std::vector<std::shared_ptr<LiveSocket>> LiveMeetings::sockets(std::optional<std::int64_t> meeting_id) {
  std::vector<std::shared_ptr<LiveSocket>> out;
  {
    std::lock_guard lock(mutex_);
    for (const auto& w : sockets_)
      if (auto s = w.lock()) out.push_back(std::move(s));
  }
  if (meeting_id) std::erase_if(out, [&](const auto& s) { return !s->has_meeting(*meeting_id); });
  return out;
}

}  // namespace kestova
