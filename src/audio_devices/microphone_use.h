#pragma once
// Tells the pages when another program starts capturing a microphone and keeps at it for a few
// seconds, which is how a call in a conferencing program looks from the sound system. One
// "microphone-use-started" event {application, binary} per program and call: not for this
// program's own streams or streams that hear a playback device, not while a recording is held
// (a call that began during a recording is not announced when it ends), and not again while the
// program keeps a stream open or reopens one within a short grace.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio_host/audio_host.h"
#include "lib/shell.h"
#include "window_lifecycle/desktop_lifecycle_state.h"

namespace kestova::audio_devices {

inline constexpr std::string_view kMicrophoneUseStartedEvent = "microphone-use-started";
// How long another program must hold the microphone before it is announced.
inline constexpr std::chrono::seconds kMicrophoneUseHold{5};
// A program whose streams are all gone for longer than this is forgotten: its next stream is a
// new call.
inline constexpr std::chrono::seconds kMicrophoneUseGrace{10};

struct MicrophoneUse {
  std::string application;  // the program's name for itself, else its executable's
  std::string binary;       // the executable's file name; empty when the stream does not say
};

// The rules above over snapshots of the open streams; no threads, no clock of its own.
class MicrophoneUseTracker final {
 public:
  using Clock = std::chrono::steady_clock;

  // `streams`: what is open at `now`, this program's own streams already left out. Returns the
  // programs to announce now.
  [[nodiscard]] std::vector<MicrophoneUse> observe(Clock::time_point now,
                                                   const std::vector<audio_host::CaptureStreamInfo>& streams,
                                                   bool recording_held);
  // When the next program reaches the hold time, if one is waiting for it.
  [[nodiscard]] std::optional<Clock::time_point> next_due() const;

 private:
  struct Program {
    MicrophoneUse use;
    Clock::time_point since;
    std::optional<Clock::time_point> gone_since;
    bool settled = false;  // announced, or seen during a recording
  };
  std::map<std::string, Program> programs_;
};

class MicrophoneUseWatcher final {
 public:
  MicrophoneUseWatcher(audio_host::AudioHost& host, Shell& shell, const DesktopLifecycleState& lifecycle)
      : host_(host), shell_(shell), lifecycle_(lifecycle) {}
  ~MicrophoneUseWatcher() { stop(); }
  MicrophoneUseWatcher(const MicrophoneUseWatcher&) = delete;
  MicrophoneUseWatcher& operator=(const MicrophoneUseWatcher&) = delete;

  // Watches on its own thread. Does nothing while already watching.
  void start();
  // Ends the watching thread and waits for it.
  void stop();

 private:
  void watch(std::stop_token stop);
  [[nodiscard]] std::vector<audio_host::CaptureStreamInfo> other_programs_streams();

  audio_host::AudioHost& host_;
  Shell& shell_;
  const DesktopLifecycleState& lifecycle_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool notified_ = false;         // guarded by mutex_
  MicrophoneUseTracker tracker_;  // the watching thread's
  std::unique_ptr<audio_host::ChangeSubscription> subscription_;
  std::jthread worker_;
};

}  // namespace kestova::audio_devices
