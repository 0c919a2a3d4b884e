#pragma once
// Blocking workers for task commands. Any number of tasks may be outstanding: a task that
// finds no idle worker gets a new one, and idle workers leave after a while.
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace kestova {

class TaskPool final {
 public:
  TaskPool() = default;
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Waits for the running tasks; queued ones still run.
  ~TaskPool();

  void post(std::function<void()> task);

 private:
  void worker_loop();
  void reap_finished_locked();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::list<std::jthread> workers_;
  std::vector<std::thread::id> finished_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace kestova
