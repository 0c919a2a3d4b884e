// A time limit for long computations, also ended early when the service shuts down.
// Checked cooperatively: the computation calls check() at points where it may stop.
#pragma once

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace kestova {

class DeadlineExceeded : public std::runtime_error {
 public:
  DeadlineExceeded() : std::runtime_error("time limit reached") {}
};

class Deadline {
 public:
  using clock = std::chrono::steady_clock;

  Deadline() = default;  // never passes
  Deadline(clock::time_point until, const std::atomic<bool>* stopping) : until_(until), stopping_(stopping) {}

  [[nodiscard]] bool passed() const {
    return (stopping_ && stopping_->load(std::memory_order_relaxed)) || clock::now() >= until_;
  }
  void check() const {
    if (passed()) throw DeadlineExceeded();
  }

 private:
  clock::time_point until_ = clock::time_point::max();
  const std::atomic<bool>* stopping_ = nullptr;
};

}  // namespace kestova
