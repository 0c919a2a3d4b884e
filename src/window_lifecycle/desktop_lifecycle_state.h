#pragma once
// Whether a recording is held: the last value any window reported; whether a quit was asked for.
#include <mutex>
#include <utility>

namespace kestova {

class DesktopLifecycleState final {
 public:
  void set_recording_active(bool active) {
    std::lock_guard lock(mutex_);
    recording_active_ = active;
  }
  [[nodiscard]] bool recording_active() const {
    std::lock_guard lock(mutex_);
    return recording_active_;
  }
  // True for the first request only.
  [[nodiscard]] bool mark_quit_requested() {
    std::lock_guard lock(mutex_);
    return !std::exchange(quit_requested_, true);
  }

 private:
  mutable std::mutex mutex_;
  bool recording_active_ = false;
  bool quit_requested_ = false;
};

}  // namespace kestova
