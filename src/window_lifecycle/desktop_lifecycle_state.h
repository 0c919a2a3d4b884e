#pragma once
// Whether a recording is held: the last value any window reported.
#include <mutex>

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

 private:
  mutable std::mutex mutex_;
  bool recording_active_ = false;
};

}  // namespace kestova
