// A small pool of worker threads for CPU-heavy requests (note generation, password
// hashing), so they never hold the I/O threads. Bounded: at most `capacity` jobs are
// running or waiting; beyond that try_submit refuses and the caller answers "busy".
// Thread rules: try_submit and stop may be called from any thread.
#pragma once

#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <cstddef>
#include <functional>

namespace kestova {

class WorkPool final {
 public:
  WorkPool(std::size_t threads, std::size_t capacity);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Queues job unless the pool is full or stopping; false when refused.
  [[nodiscard]] bool try_submit(std::function<void()> job);
  // Tells running jobs to end (through stopping()) and refuses new ones; does not wait.
  void cancel() { stopping_.store(true); }
  // cancel(), then drops waiting jobs and joins the running ones.
  void stop();
  [[nodiscard]] const std::atomic<bool>& stopping() const { return stopping_; }

 private:
  boost::asio::thread_pool pool_;
  std::size_t capacity_;
  std::atomic<std::size_t> pending_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace kestova
