// Meetings that are open on live sockets in this process. A meeting is owned by at most
// one socket at a time; a resume on a new socket takes it over. Each LiveMeeting has its
// own lock; the registry's lock is never held while a meeting's lock is taken.
#pragma once

#include "common/json.hpp"
#include "live/insights.hpp"
#include "live/recogniser.hpp"
#include "live/recognition_pool.hpp"
#include "live/result_backlog.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

// What other threads may do to a live socket: the test knobs, and the recognition pool
// sending results.
struct LiveMeeting;

class LiveSocket {
 public:
  virtual ~LiveSocket() = default;
  virtual void post(std::vector<json> frames) = 0;
  // Results of a meeting from its backlog; each one written is taken off the backlog, as
  // long as this socket still owns the meeting.
  virtual void post_results(std::shared_ptr<LiveMeeting> meeting, std::vector<BackloggedResult> results) = 0;
  virtual void inject_error(std::string code, std::string message) = 0;
  virtual void stall() = 0;
  [[nodiscard]] virtual bool has_meeting(std::int64_t meeting_id) const = 0;
};

struct LiveMeeting {
  std::mutex mutex;
  std::int64_t id = 0;
  std::int64_t user_id = 0;
  bool save_audio = false;
  std::string language;                                 // the recogniser session's; empty until one is opened
  std::optional<RecogniserProblem> recogniser_problem;  // why that session recognises nothing
  std::weak_ptr<LiveSocket> owner;
  std::optional<std::chrono::steady_clock::time_point> orphaned_since;  // first seen without its socket
  std::atomic<bool> evicted = false;  // set under `mutex`: whoever finds it set takes a new record
  // One lane and recogniser session per track, so that the tracks are recognised side by side.
  std::map<std::string, std::shared_ptr<RecognitionLane>> lanes;
  InsightTracker insights;
  std::map<std::string, std::size_t> finals;  // per track, for segment ids
  // Meeting time: a track's audio is placed after what the meeting recorded before. A run of a
  // track (its seq from 0) that starts on a socket begins where the recorded audio ended when
  // that socket opened the meeting; its later chunks keep the run's offset.
  std::int64_t opened_at_ms = 0;
  std::map<std::string, std::int64_t> run_offsets_ms;
  ResultBacklog unwritten;  // results the owner has not written yet
};

class LiveMeetings final {
 public:
  // The live record of a meeting, created by make() when this process has none (or only an
  // evicted one).
  std::shared_ptr<LiveMeeting> get_or_create(std::int64_t meeting_id,
                                             const std::function<std::shared_ptr<LiveMeeting>()>& make);
  void forget(std::int64_t meeting_id);
  [[nodiscard]] std::size_t size() const;
  // Forgets meetings that have been without a socket for at least `grace`, as seen by earlier
  // calls: their recogniser sessions are the service's largest holding. A later resume
  // builds the record again from the store. Returns how many were forgotten.
  std::size_t evict_orphans(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::duration grace);

  void add_socket(const std::weak_ptr<LiveSocket>& socket);
  [[nodiscard]] std::vector<std::shared_ptr<LiveSocket>> sockets(std::optional<std::int64_t> meeting_id);

 private:
  mutable std::mutex mutex_;
  std::map<std::int64_t, std::shared_ptr<LiveMeeting>> meetings_;
  std::vector<std::weak_ptr<LiveSocket>> sockets_;
};

}  // namespace kestova
