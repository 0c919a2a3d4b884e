#pragma once
// The running native captures: a microphone slot and a system-audio slot. Each slot owns its
// capture thread and the stop flag the thread polls; the slot's lock guards both.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace kestova {

struct CaptureSlot {
  std::mutex mutex;
  std::shared_ptr<std::atomic<bool>> stop_flag;  // null while nothing runs
  std::thread worker;
};

struct AudioCaptureState {
  CaptureSlot microphone;
  CaptureSlot system;

  AudioCaptureState() = default;
  AudioCaptureState(const AudioCaptureState&) = delete;
  AudioCaptureState& operator=(const AudioCaptureState&) = delete;
  ~AudioCaptureState() {
    for (CaptureSlot* slot : {&microphone, &system}) {
      std::lock_guard lock(slot->mutex);
      if (slot->stop_flag) slot->stop_flag->store(true);
      if (slot->worker.joinable()) slot->worker.join();
    }
  }
};

}  // namespace kestova
