#pragma once
// Announces "default-audio-devices-changed" with the default-devices record whenever that
// record changes. Server notices wake it at once; while they arrive it checks for itself only
// every 10 s, else every 800 ms (no server yet, one that went away and may come back, a host
// without notices). An unchanged record is never announced, and the record seen at start() is
// not announced.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio_host/audio_host.h"
#include "lib/json.h"
#include "lib/shell.h"

namespace kestova::audio_devices {

class DefaultDeviceWatcher final {
 public:
  DefaultDeviceWatcher(audio_host::AudioHost& host, Shell& shell) : host_(host), shell_(shell) {}
  ~DefaultDeviceWatcher() { stop(); }
  DefaultDeviceWatcher(const DefaultDeviceWatcher&) = delete;
  DefaultDeviceWatcher& operator=(const DefaultDeviceWatcher&) = delete;

  // Reads the baseline, then watches on its own thread. Does nothing while already watching.
  void start();
  // Ends the watching thread and waits for it.
  void stop();

 private:
  void watch(std::stop_token stop);
  [[nodiscard]] Json current_record();

  audio_host::AudioHost& host_;
  Shell& shell_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool notified_ = false;  // guarded by mutex_
  std::string baseline_;   // the record as JSON text; the watching thread's once started
  std::unique_ptr<audio_host::ChangeSubscription> subscription_;
  std::jthread worker_;
};

}  // namespace kestova::audio_devices
