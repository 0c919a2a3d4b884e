// Runs recogniser sessions on a few threads of their own, never on a socket's. Each live
// meeting has a RecognitionLane: a bounded queue of its audio and session changes, run in
// order by one pool thread at a time, lanes taking turns. A full lane asks its socket to stop
// reading until there is room (back-pressure). A lane that has held its socket back for too
// long in total without once catching up drops its queued audio and reports that it fell
// behind, so a slow machine gives a gap and an error status instead of a growing delay.
// A lane whose session has been busy with one job for far too long (a decoder that hangs) is
// declared stalled by the pool's watchdog: it says so once, lets go of its socket and of
// everything waiting on it (a stop completes), and recognises nothing more.
#pragma once

#include "live/recogniser.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace kestova {

struct AudioBlock {
  std::string track;
  std::int64_t timestamp_ms = 0;
  std::vector<std::int16_t> samples;
};

struct LaneLimits {
  std::size_t queued_blocks = 25;                  // 5 s of audio of one track
  std::chrono::milliseconds max_held_back{30000};  // socket kept waiting, in total, since the lane last ran empty
  std::chrono::milliseconds max_job{30000};        // one block or model load taking longer: the lane is stalled
};

// Where a lane's output goes: called on a pool thread, one call at a time per lane; the
// problem of a stalled lane comes from the pool's watchdog thread.
struct LaneOutput {
  std::function<void(std::vector<RecognisedText>)> results;
  std::function<void(const RecogniserProblem&)> problem;
};

class RecognitionPool;

class RecognitionLane final : public std::enable_shared_from_this<RecognitionLane> {
 public:
  RecognitionLane(RecognitionPool& pool, LaneLimits limits, LaneOutput output)
      : pool_(pool), limits_(limits), output_(std::move(output)) {}

  // Queues a block. False when the lane is now full: the caller should send no more until
  // on_room is called (once, on a pool thread). A stalled lane takes nothing and has room.
  [[nodiscard]] bool push(AudioBlock block, std::function<void()> on_room);
  // Queued behind the audio: later audio goes to this session (null: nothing is recognised).
  void replace_session(std::unique_ptr<RecogniserSession> session);
  // Queued behind the audio: the session settles what is open, its results go out, then `then` runs.
  void finish(std::function<void()> then);
  // Queued behind the audio: runs `then` once everything queued before it is recognised and
  // its results handed on.
  void after_queued(std::function<void()> then);

 private:
  friend class RecognitionPool;
  struct NewSession {
    std::unique_ptr<RecogniserSession> session;
  };
  struct Finish {
    std::function<void()> then;
  };
  struct Checkpoint {
    std::function<void()> then;
  };
  using Job = std::variant<AudioBlock, NewSession, Finish, Checkpoint>;

  void enqueue(Job job);
  void run_next();  // on a pool thread
  [[nodiscard]] std::vector<RecognisedText> run(Job& job);
  // On the watchdog's thread: declares the lane stalled when its running job is older than
  // the limit. True while the lane is worth watching (not stalled).
  bool check_stalled(std::chrono::steady_clock::time_point now);
  // What a job promised its caller: a finish's or a checkpoint's `then`.
  [[nodiscard]] static std::function<void()> owed_by(Job& job);
  // Runs what the given-up jobs promised.
  static void release(std::deque<Job>& jobs);

  RecognitionPool& pool_;
  const LaneLimits limits_;
  const LaneOutput output_;
  std::unique_ptr<RecogniserSession> session_;  // used by the pool thread running the lane only

  std::mutex mutex_;
  std::deque<Job> jobs_;
  std::size_t queued_audio_ = 0;
  bool scheduled_ = false;  // waiting in the pool's queue or running
  std::vector<std::function<void()>> waiting_for_room_;
  std::chrono::steady_clock::time_point full_since_;
  std::chrono::steady_clock::duration held_back_{};
  std::optional<std::chrono::steady_clock::time_point> running_since_;  // the job under way began
  std::function<void()> owed_;                                          // what the job under way promised
  bool stalled_ = false;
};

class RecognitionPool final {
 public:
  explicit RecognitionPool(unsigned threads, LaneLimits limits = {});
  ~RecognitionPool();
  RecognitionPool(const RecognitionPool&) = delete;
  RecognitionPool& operator=(const RecognitionPool&) = delete;

  [[nodiscard]] std::shared_ptr<RecognitionLane> open_lane(LaneOutput output);

 private:
  friend class RecognitionLane;
  void schedule(std::shared_ptr<RecognitionLane> lane);
  void work(std::stop_token stop);
  void watch(std::stop_token stop);

  const LaneLimits limits_;
  std::mutex mutex_;
  std::condition_variable_any ready_cv_;
  std::deque<std::shared_ptr<RecognitionLane>> ready_;
  std::vector<std::weak_ptr<RecognitionLane>> watched_;  // guarded by mutex_
  std::vector<std::jthread> threads_;                    // last: stopped and joined first
};

}  // namespace kestova
