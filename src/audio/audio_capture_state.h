#pragma once
// The running native captures: a microphone slot and a system-audio slot. Each slot owns its
// capture thread and the stop flag the thread polls; the slot's lock guards both.
#include <mutex>
#include <thread>

namespace kestova {

// The microphone capture thread; its stop token is the capture's stop flag, shared with the
// stream's callbacks. An empty (not joinable) thread means nothing runs.
struct MicrophoneSlot {
  std::mutex mutex;
  std::jthread capture;
};

// The system-audio capture thread, as above. The lock is held through every whole start and
// stop, so they run one after the other.
struct SystemSlot {
  std::mutex start_mutex;
  std::jthread capture;
};

// A capture still running when the state goes is stopped and joined by its thread's destructor.
struct AudioCaptureState {
  MicrophoneSlot microphone;
  SystemSlot system;

  AudioCaptureState() = default;
  AudioCaptureState(const AudioCaptureState&) = delete;
  AudioCaptureState& operator=(const AudioCaptureState&) = delete;
};

}  // namespace kestova
