#pragma once
// An AudioHost for what a real sound server cannot be made to do: a default input format the
// meter refuses, a device whose name cannot be read, no input device at all, a stream that
// cannot be built or never starts, buffers in any sample format, a stream error on demand.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "audio_host/audio_host.h"

namespace kestova::testing {

class FakeAudioHost final : public audio_host::AudioHost {
 public:
  // Set up before use:
  std::vector<audio_host::DeviceInfo> device_list;
  std::optional<audio_host::DeviceInfo> default_input;
  std::optional<audio_host::DeviceInfo> default_output;
  std::expected<audio_host::StreamConfig, std::string> input_config =
      audio_host::StreamConfig{audio_host::SampleFormat::I16, 2, 48000};
  std::expected<audio_host::StreamConfig, std::string> output_config =
      audio_host::StreamConfig{audio_host::SampleFormat::F32, 2, 48000};
  std::optional<std::string> build_error;                  // build_input_stream fails with this text
  std::optional<std::string> start_error;                  // start() fails with this text
  std::chrono::milliseconds start_delay{0};                // start() takes this long
  bool notices_live = false;                               // what a change subscription reports as live()
  std::vector<audio_host::CaptureStreamInfo> stream_list;  // what capture_streams() reports

  std::atomic<int> default_queries = 0;  // default_device() calls so far

  // Plays the running stream: hands it a buffer, or breaks it. False when no stream runs.
  bool deliver(audio_host::SampleBuffer buffer);
  bool fail(std::string_view error);
  // How many streams are open right now.
  [[nodiscard]] int open_streams();
  // The device the last stream was built on.
  [[nodiscard]] std::optional<audio_host::DeviceInfo> last_stream_device();

  std::vector<audio_host::DeviceInfo> devices() override { return device_list; }
  std::optional<audio_host::DeviceInfo> default_device(audio_host::Direction direction) override;
  std::expected<audio_host::StreamConfig, std::string> default_input_config(const audio_host::DeviceInfo&) override {
    return input_config;
  }
  std::expected<audio_host::StreamConfig, std::string> default_output_config(const audio_host::DeviceInfo&) override {
    return output_config;
  }
  std::expected<std::unique_ptr<audio_host::InputStream>, std::string> build_input_stream(
      const audio_host::DeviceInfo& device, const audio_host::StreamConfig& config, audio_host::DataCallback on_data,
      audio_host::ErrorCallback on_error) override;
  std::vector<audio_host::CaptureStreamInfo> capture_streams() override { return stream_list; }
  std::unique_ptr<audio_host::ChangeSubscription> subscribe_changes(std::function<void()> on_change) override;

 private:
  class Stream;
  friend class Stream;

  std::mutex mutex_;  // guards the live stream's callbacks, like a sound server's loop lock
  Stream* running_ = nullptr;
  int open_ = 0;
  std::optional<audio_host::DeviceInfo> last_device_;
};

}  // namespace kestova::testing
