#pragma once
// The running native captures: a microphone slot and a system-audio slot. Each slot owns its
// capture thread and the stop flag the thread polls; the slot's lock guards both.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace kestova {

// The microphone capture thread; its stop token is the capture's stop flag, shared with the
// stream's callbacks. An empty (not joinable) thread means nothing runs.
struct MicrophoneSlot {
  std::mutex mutex;
  std::jthread capture;
};

struct CaptureSlot {
  std::mutex mutex;
  std::shared_ptr<std::atomic<bool>> stop_flag;  // null while nothing runs
  std::thread worker;
};

struct AudioCaptureState {
  MicrophoneSlot microphone;
  CaptureSlot system;

  AudioCaptureState() = default;
  AudioCaptureState(const AudioCaptureState&) = delete;
  AudioCaptureState& operator=(const AudioCaptureState&) = delete;
  ~AudioCaptureState() {
    std::lock_guard lock(system.mutex);
    if (system.stop_flag) system.stop_flag->store(true);
    if (system.worker.joinable()) system.worker.join();
  }
};

}  // namespace kestova
