/*
 * Runs the queued jobs of many lanes on a shared set of threads. Queuing a job puts its lane in
 * the pool's ready queue unless it is already scheduled; a worker then runs one job, and the lane
 * queues itself again while jobs remain. Because scheduled_ keeps a lane from being queued twice,
 * session_ is used by one thread at a time and needs no lock.
 */
#include "live/recognition_pool.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace kestova {

bool RecognitionLane::push(AudioBlock block, std::function<void()> on_room) {
  bool start = false;
  bool room = true;
  {
    std::lock_guard lock(mutex_);
    jobs_.emplace_back(std::move(block));
    // The block is queued even when the answer is false: with a limit of 25, the 25th block goes
    // in and its caller is told to wait.
    room = ++queued_audio_ < limits_.queued_blocks;
    if (!room) {
      // Only the first waiter starts the clock, so callers waiting side by side are not counted
      // twice.
      if (waiting_for_room_.empty()) full_since_ = std::chrono::steady_clock::now();
      waiting_for_room_.push_back(std::move(on_room));
    }
    start = !std::exchange(scheduled_, true);
  }
  if (start) pool_.schedule(shared_from_this());
  return room;
}

void RecognitionLane::replace_session(std::unique_ptr<RecogniserSession> session) {
  enqueue(NewSession{std::move(session)});
}

void RecognitionLane::finish(std::function<void()> then) { enqueue(Finish{std::move(then)}); }

void RecognitionLane::after_queued(std::function<void()> then) { enqueue(Checkpoint{std::move(then)}); }

void RecognitionLane::enqueue(Job job) {
  bool start = false;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    start = !std::exchange(scheduled_, true);
  }
  if (start) pool_.schedule(shared_from_this());
}

std::vector<RecognisedText> RecognitionLane::run(Job& job) {
  if (auto* block = std::get_if<AudioBlock>(&job))
    return session_ ? session_->on_audio(block->track, block->timestamp_ms, block->samples)
                    : std::vector<RecognisedText>{};
  if (auto* change = std::get_if<NewSession>(&job)) {
    session_ = std::move(change->session);
    return {};
  }
  if (std::holds_alternative<Checkpoint>(job)) return {};
  return session_ ? session_->finish() : std::vector<RecognisedText>{};
}

void RecognitionLane::run_next() {
  Job job;
  {
    std::lock_guard lock(mutex_);
    // A scheduled lane has at least one job, so front() is valid here.
    job = std::move(jobs_.front());
    jobs_.pop_front();
    if (std::holds_alternative<AudioBlock>(job)) --queued_audio_;
  }

  std::vector<RecognisedText> results;
  std::optional<RecogniserProblem> problem;
  try {
    results = run(job);
    // Results go out before `then` runs, so the callback can count on them having been handed on.
    if (!results.empty()) output_.results(std::move(results));
    if (auto* finish = std::get_if<Finish>(&job)) finish->then();
    if (auto* checkpoint = std::get_if<Checkpoint>(&job)) checkpoint->then();
  } catch (const std::exception& e) {
    problem = RecogniserProblem{"recogniser_failed", std::string("Speech recognition failed: ") + e.what()};
  }

  std::vector<std::function<void()>> wake;
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    if (!waiting_for_room_.empty() && queued_audio_ < limits_.queued_blocks) {
      // Waits add up until the queue runs empty: with a limit of 30 s, three waits of 12 s reach
      // 36 s and drop the audio.
      held_back_ += std::chrono::steady_clock::now() - full_since_;
      if (held_back_ > limits_.max_held_back) {
        const auto before = jobs_.size();
        // Session changes, finishes and checkpoints stay queued in their order, so their callbacks
        // still get their turn.
        std::erase_if(jobs_, [](const Job& j) { return std::holds_alternative<AudioBlock>(j); });
        queued_audio_ = 0;
        held_back_ = {};
        if (jobs_.size() != before)
          problem = RecogniserProblem{"transcription_behind",
                                      "Transcription fell behind the audio; some speech was skipped to catch up."};
      }
      // Taken out under the lock but called after it, because a callback may push to this lane and
      // lock mutex_ again.
      wake.swap(waiting_for_room_);
    }
    if (jobs_.empty()) held_back_ = {};
    more = !jobs_.empty();
    // Cleared under the same lock that found the queue empty, so a job arriving just afterwards
    // schedules the lane itself and is not stranded.
    scheduled_ = more;
  }
  if (problem) output_.problem(*problem);
  for (auto& w : wake) w();
  if (more) pool_.schedule(shared_from_this());
}

RecognitionPool::RecognitionPool(unsigned threads, LaneLimits limits) : limits_(limits) {
  for (unsigned i = 0; i < std::max(1u, threads); ++i)
    threads_.emplace_back([this](std::stop_token stop) { work(stop); });
}

RecognitionPool::~RecognitionPool() {
  // Every thread is told to stop before the first is joined, so they wind down side by side.
  for (auto& t : threads_) t.request_stop();
  threads_.clear();
}

std::shared_ptr<RecognitionLane> RecognitionPool::open_lane(LaneOutput output) {
  return std::make_shared<RecognitionLane>(*this, limits_, std::move(output));
}

void RecognitionPool::schedule(std::shared_ptr<RecognitionLane> lane) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(lane));
  }
  ready_cv_.notify_one();
}

void RecognitionPool::work(std::stop_token stop) {
  while (true) {
    std::shared_ptr<RecognitionLane> lane;
    {
      std::unique_lock lock(mutex_);
      // The wait fails only when a stop is requested and no lane is ready, so lanes already queued
      // are worked off first.
      if (!ready_cv_.wait(lock, stop, [&] { return !ready_.empty(); })) return;
      lane = std::move(ready_.front());
      ready_.pop_front();
    }
    lane->run_next();  // one job, then the lane goes to the back of the queue
  }
}

}  // namespace kestova
