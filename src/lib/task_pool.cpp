/*
 * Runs posted tasks on worker threads that share one queue, an idle count and a stop flag, all
 * under mutex_. A worker that times out records its id, and the next post joins it. The destructor
 * lets workers drain the queue before joining them.
 */
#include "lib/task_pool.h"

#include <algorithm>
#include <chrono>

namespace kestova {
namespace {
constexpr auto kIdleTimeout = std::chrono::seconds(10);
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  workers_.clear();  // jthread joins
}

void TaskPool::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  reap_finished_locked();
  queue_.push_back(std::move(task));
  // idle_ still counts workers notified but not yet awake, so it is compared with the whole queue:
  // one idle worker and two queued tasks start a new thread.
  if (idle_ >= queue_.size()) {
    wake_.notify_one();
    return;
  }
  workers_.emplace_back([this] { worker_loop(); });
}

void TaskPool::reap_finished_locked() {
  for (auto id : finished_) {
    auto it = std::ranges::find_if(workers_, [id](const std::jthread& t) { return t.get_id() == id; });
    if (it != workers_.end()) {
      // The id was recorded under mutex_ as the worker's last step, so joining while holding the
      // lock cannot deadlock.
      it->join();
      workers_.erase(it);
    }
  }
  finished_.clear();
}

void TaskPool::worker_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woke = wake_.wait_for(lock, kIdleTimeout, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) {
      if (stopping_ || !woke) break;
      continue;
    }
    auto task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
  if (!stopping_) finished_.push_back(std::this_thread::get_id());
}

}  // namespace kestova
