#include "audio_devices/default_device_watcher.h"

#include <chrono>

#include "audio/audio_events.h"
#include "audio_devices/device_catalogue.h"

namespace kestova::audio_devices {
namespace {

// While the server's notices arrive they tell of every change, and a rare look is enough;
// without them (no server, or one that went away) the watcher looks often, and reconnects so.
constexpr std::chrono::milliseconds kCheckPeriod{800};
constexpr std::chrono::milliseconds kCheckPeriodWithNotices{10'000};

}  // namespace

void DefaultDeviceWatcher::start() {
  if (worker_.joinable()) return;
  // Subscribed before the baseline is read, so that no change falls between the two.
  subscription_ = host_.subscribe_changes([this] {
    std::lock_guard lock(mutex_);
    notified_ = true;
    wake_.notify_one();
  });
  baseline_ = current_record().dump();
  worker_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

void DefaultDeviceWatcher::stop() {
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.join();
  }
  subscription_.reset();
}

Json DefaultDeviceWatcher::current_record() { return default_devices_json(default_devices(host_)); }

void DefaultDeviceWatcher::watch(std::stop_token stop) {
  while (!stop.stop_requested()) {
    const auto period = subscription_->live() ? kCheckPeriodWithNotices : kCheckPeriod;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, stop, period, [this] { return notified_; });
      notified_ = false;
    }
    if (stop.stop_requested()) return;
    Json record = current_record();
    std::string text = record.dump();
    if (text == baseline_) continue;
    baseline_ = std::move(text);
    shell_.emit_event(audio::kDefaultDevicesChangedEvent, record);
  }
}

}  // namespace kestova::audio_devices
