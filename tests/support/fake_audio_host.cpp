#include "support/fake_audio_host.h"

#include <thread>

namespace kestova::testing {

class FakeAudioHost::Stream final : public audio_host::InputStream {
 public:
  Stream(FakeAudioHost& host, audio_host::DataCallback on_data, audio_host::ErrorCallback on_error)
      : host_(host), on_data_(std::move(on_data)), on_error_(std::move(on_error)) {
    std::lock_guard lock(host_.mutex_);
    ++host_.open_;
  }
  ~Stream() override {
    std::lock_guard lock(host_.mutex_);
    --host_.open_;
    if (host_.running_ == this) host_.running_ = nullptr;
  }

  std::expected<void, std::string> start() override {
    std::this_thread::sleep_for(host_.start_delay);
    if (host_.start_error) return std::unexpected(*host_.start_error);
    std::lock_guard lock(host_.mutex_);
    host_.running_ = this;
    return {};
  }

  FakeAudioHost& host_;
  audio_host::DataCallback on_data_;
  audio_host::ErrorCallback on_error_;
};

bool FakeAudioHost::deliver(audio_host::SampleBuffer buffer) {
  std::lock_guard lock(mutex_);
  if (!running_) return false;
  running_->on_data_(buffer);
  return true;
}

bool FakeAudioHost::fail(std::string_view error) {
  std::lock_guard lock(mutex_);
  if (!running_) return false;
  running_->on_error_(error);
  return true;
}

int FakeAudioHost::open_streams() {
  std::lock_guard lock(mutex_);
  return open_;
}

std::optional<audio_host::DeviceInfo> FakeAudioHost::last_stream_device() {
  std::lock_guard lock(mutex_);
  return last_device_;
}

std::optional<audio_host::DeviceInfo> FakeAudioHost::default_device(audio_host::Direction direction) {
  ++default_queries;
  return direction == audio_host::Direction::Input ? default_input : default_output;
}

std::expected<std::unique_ptr<audio_host::InputStream>, std::string> FakeAudioHost::build_input_stream(
    const audio_host::DeviceInfo& device, const audio_host::StreamConfig&, audio_host::DataCallback on_data,
    audio_host::ErrorCallback on_error) {
  if (build_error) return std::unexpected(*build_error);
  {
    std::lock_guard lock(mutex_);
    last_device_ = device;
  }
  return std::make_unique<Stream>(*this, std::move(on_data), std::move(on_error));
}

namespace {
struct NoNotices final : audio_host::ChangeSubscription {
  explicit NoNotices(bool live) : live_(live) {}
  [[nodiscard]] bool live() const override { return live_; }
  bool live_;
};
}  // namespace

std::unique_ptr<audio_host::ChangeSubscription> FakeAudioHost::subscribe_changes(std::function<void()>) {
  return std::make_unique<NoNotices>(notices_live);
}

}  // namespace kestova::testing
