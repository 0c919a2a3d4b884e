#include "audio_devices/microphone_use.h"

#include <algorithm>
#include <set>

#include "audio_devices/own_process.h"

namespace kestova::audio_devices {
namespace {

// While the server's notices arrive they tell of every stream that opens or closes; a look
// every second is needed only while a program is on its way to the hold time.
constexpr std::chrono::milliseconds kCheckPeriod{1'000};
constexpr std::chrono::milliseconds kCheckPeriodWithNotices{10'000};

// Streams of one program count as one use; a stream that names nothing is its own.
std::string program_key(const audio_host::CaptureStreamInfo& stream) {
  if (stream.binary) return "binary:" + *stream.binary;
  if (stream.application) return "name:" + *stream.application;
  return "stream:" + std::to_string(stream.id);
}

MicrophoneUse describe(const audio_host::CaptureStreamInfo& stream) {
  MicrophoneUse use;
  use.binary = stream.binary.value_or("");
  use.application = stream.application.value_or(use.binary);
  return use;
}

}  // namespace

std::vector<MicrophoneUse> MicrophoneUseTracker::observe(Clock::time_point now,
                                                         const std::vector<audio_host::CaptureStreamInfo>& streams,
                                                         bool recording_held) {
  std::set<std::string> present;
  for (const auto& stream : streams) {
    if (stream.from_monitor || stream.paused) continue;
    const std::string key = program_key(stream);
    present.insert(key);
    auto [entry, added] = programs_.try_emplace(key, Program{describe(stream), now, std::nullopt, false});
    entry->second.gone_since.reset();
  }
  std::vector<MicrophoneUse> announced;
  for (auto entry = programs_.begin(); entry != programs_.end();) {
    Program& program = entry->second;
    if (!present.contains(entry->first)) {
      if (!program.gone_since) program.gone_since = now;
      if (now - *program.gone_since > kMicrophoneUseGrace) {
        entry = programs_.erase(entry);
        continue;
      }
    } else if (recording_held) {
      program.settled = true;
    } else if (!program.settled && now - program.since >= kMicrophoneUseHold) {
      program.settled = true;
      announced.push_back(program.use);
    }
    ++entry;
  }
  return announced;
}

std::optional<MicrophoneUseTracker::Clock::time_point> MicrophoneUseTracker::next_due() const {
  std::optional<Clock::time_point> due;
  for (const auto& [key, program] : programs_) {
    const auto at = program.gone_since ? *program.gone_since + kMicrophoneUseGrace : program.since + kMicrophoneUseHold;
    if (program.settled && !program.gone_since) continue;
    if (!due || at < *due) due = at;
  }
  return due;
}

void MicrophoneUseWatcher::start() {
  if (worker_.joinable()) return;
  subscription_ = host_.subscribe_changes([this] {
    std::lock_guard lock(mutex_);
    notified_ = true;
    wake_.notify_one();
  });
  worker_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

void MicrophoneUseWatcher::stop() {
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.join();
  }
  subscription_.reset();
}

std::vector<audio_host::CaptureStreamInfo> MicrophoneUseWatcher::other_programs_streams() {
  auto streams = host_.capture_streams();
  std::erase_if(streams, [](const audio_host::CaptureStreamInfo& stream) {
    return stream.process_id && is_this_program(*stream.process_id);
  });
  return streams;
}

void MicrophoneUseWatcher::watch(std::stop_token stop) {
  while (!stop.stop_requested()) {
    const auto now = MicrophoneUseTracker::Clock::now();
    for (const auto& use : tracker_.observe(now, other_programs_streams(), lifecycle_.recording_active())) {
      shell_.emit_event(kMicrophoneUseStartedEvent, Json{{"application", use.application}, {"binary", use.binary}});
    }
    auto wait = subscription_->live() ? kCheckPeriodWithNotices : kCheckPeriod;
    if (const auto due = tracker_.next_due()) {
      wait =
          std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(*due - now) + std::chrono::milliseconds{1},
                     std::chrono::milliseconds{1}, wait);
    }
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, stop, wait, [this] { return notified_; });
    notified_ = false;
  }
}

}  // namespace kestova::audio_devices
