#include "live/recognition_pool.hpp"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace kestova {

namespace {

const RecogniserProblem kStalled{"transcription_stalled",
                                 "Speech recognition stopped responding; the rest of this meeting is recorded but "
                                 "not transcribed."};

}  // namespace

bool RecognitionLane::push(AudioBlock block, std::function<void()> on_room) {
  bool start = false;
  bool room = true;
  {
    std::lock_guard lock(mutex_);
    if (stalled_) return true;  // nothing more is recognised: the audio is only recorded
    jobs_.emplace_back(std::move(block));
    room = ++queued_audio_ < limits_.queued_blocks;
    if (!room) {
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
    if (!stalled_) {
      jobs_.push_back(std::move(job));
      start = !std::exchange(scheduled_, true);
    }
  }
  if (start) return pool_.schedule(shared_from_this());
  std::deque<Job> given_up;
  given_up.push_back(std::move(job));
  release(given_up);
}

std::function<void()> RecognitionLane::owed_by(Job& job) {
  if (auto* finish = std::get_if<Finish>(&job)) return std::move(finish->then);
  if (auto* checkpoint = std::get_if<Checkpoint>(&job)) return std::move(checkpoint->then);
  return {};
}

void RecognitionLane::release(std::deque<Job>& jobs) {
  for (auto& job : jobs)
    if (auto then = owed_by(job)) then();
  jobs.clear();
}

bool RecognitionLane::check_stalled(std::chrono::steady_clock::time_point now) {
  std::deque<Job> given_up;
  std::function<void()> running_owed;
  std::vector<std::function<void()>> wake;
  {
    std::lock_guard lock(mutex_);
    if (stalled_) return false;
    if (!running_since_ || now - *running_since_ < limits_.max_job) return true;
    stalled_ = true;
    given_up.swap(jobs_);
    running_owed = std::exchange(owed_, {});
    queued_audio_ = 0;
    wake.swap(waiting_for_room_);
  }
  output_.problem(kStalled);
  if (running_owed) running_owed();
  release(given_up);
  for (auto& w : wake) w();
  return false;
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
    job = std::move(jobs_.front());
    jobs_.pop_front();
    if (std::holds_alternative<AudioBlock>(job)) --queued_audio_;
    running_since_ = std::chrono::steady_clock::now();
    owed_ = owed_by(job);
  }

  std::vector<RecognisedText> results;
  std::optional<RecogniserProblem> problem;
  auto failed = [&](const std::exception& e) {
    problem = RecogniserProblem{"recogniser_failed", std::string("Speech recognition failed: ") + e.what()};
  };
  try {
    results = run(job);
  } catch (const std::exception& e) {
    failed(e);
  }

  std::function<void()> then;
  {
    std::lock_guard lock(mutex_);
    if (stalled_) {  // given up on while this job ran: its callers were released, its results are dropped
      running_since_.reset();
      scheduled_ = false;
      return;
    }
    then = std::exchange(owed_, {});
  }
  try {
    if (!results.empty()) output_.results(std::move(results));
  } catch (const std::exception& e) {
    failed(e);
  }
  if (then) then();

  std::vector<std::function<void()>> wake;
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    running_since_.reset();
    if (!waiting_for_room_.empty() && queued_audio_ < limits_.queued_blocks) {
      held_back_ += std::chrono::steady_clock::now() - full_since_;
      if (held_back_ > limits_.max_held_back) {
        const auto before = jobs_.size();
        std::erase_if(jobs_, [](const Job& j) { return std::holds_alternative<AudioBlock>(j); });
        queued_audio_ = 0;
        held_back_ = {};
        if (jobs_.size() != before)
          problem = RecogniserProblem{"transcription_behind",
                                      "Transcription fell behind the audio; some speech was skipped to catch up."};
      }
      wake.swap(waiting_for_room_);
    }
    if (jobs_.empty()) held_back_ = {};
    more = !jobs_.empty();
    scheduled_ = more;
  }
  if (problem) output_.problem(*problem);
  for (auto& w : wake) w();
  if (more) pool_.schedule(shared_from_this());
}

RecognitionPool::RecognitionPool(unsigned threads, LaneLimits limits) : limits_(limits) {
  for (unsigned i = 0; i < std::max(1u, threads); ++i)
    threads_.emplace_back([this](std::stop_token stop) { work(stop); });
  threads_.emplace_back([this](std::stop_token stop) { watch(stop); });
}

RecognitionPool::~RecognitionPool() {
  // Every thread is told to stop before the first is joined, so they wind down side by side.
  for (auto& t : threads_) t.request_stop();
  threads_.clear();
}

std::shared_ptr<RecognitionLane> RecognitionPool::open_lane(LaneOutput output) {
  auto lane = std::make_shared<RecognitionLane>(*this, limits_, std::move(output));
  std::lock_guard lock(mutex_);
  watched_.push_back(lane);
  return lane;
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

// Looks at every lane a few times per limit; lanes that stalled or closed are watched no more.
void RecognitionPool::watch(std::stop_token stop) {
  const auto every = std::clamp<std::chrono::milliseconds>(limits_.max_job / 4, std::chrono::milliseconds(10),
                                                           std::chrono::milliseconds(1000));
  std::condition_variable_any stop_cv;
  while (true) {
    std::vector<std::shared_ptr<RecognitionLane>> lanes;
    {
      std::unique_lock lock(mutex_);
      std::ignore = stop_cv.wait_for(lock, stop, every, [] { return false; });
      if (stop.stop_requested()) return;
      std::erase_if(watched_, [](const auto& weak) { return weak.expired(); });
      for (const auto& weak : watched_)
        if (auto lane = weak.lock()) lanes.push_back(std::move(lane));
    }
    std::vector<RecognitionLane*> done;
    const auto now = std::chrono::steady_clock::now();
    for (const auto& lane : lanes)
      if (!lane->check_stalled(now)) done.push_back(lane.get());
    if (done.empty()) continue;
    std::lock_guard lock(mutex_);
    std::erase_if(watched_, [&](const auto& weak) {
      auto lane = weak.lock();
      return !lane || std::ranges::find(done, lane.get()) != done.end();
    });
  }
}

}  // namespace kestova
