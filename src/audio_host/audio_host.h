#pragma once
// The sound system as behaviour code sees it: devices and their names, the default devices,
// input streams, and a notice when anything about the devices changes. The PulseAudio
// implementation lives beside this file (pulse_*); tests use tests/support/fake_audio_host.h.
//
// Thread rules for every implementation:
// - Any thread may call any method; calls may block briefly while the sound server answers and
//   never wait for the server indefinitely.
// - Data, error and change callbacks run on the implementation's own thread. They must not call
//   back into the host or into a stream, and must not take a lock that is held around such a
//   call. Setting a flag, waking a thread and emitting an event are what they are for.
// - Destroying an InputStream or a ChangeSubscription waits for a callback of it that is running
//   and guarantees that none runs afterwards.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestova::audio_host {

enum class Direction { Input, Output };

// Sample formats by their short names. Input streams deliver only I16, U16 and F32.
enum class SampleFormat { I8, I16, I32, I64, U8, U16, U32, U64, F32, F64 };

[[nodiscard]] constexpr std::string_view format_name(SampleFormat format) {
  constexpr std::string_view kNames[] = {"I8", "I16", "I32", "I64", "U8", "U16", "U32", "U64", "F32", "F64"};
  return kNames[static_cast<int>(format)];
}

// The formats an input stream can deliver.
[[nodiscard]] constexpr bool is_stream_format(SampleFormat format) {
  return format == SampleFormat::I16 || format == SampleFormat::U16 || format == SampleFormat::F32;
}

struct StreamConfig {
  SampleFormat format = SampleFormat::F32;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  // About how many frames an input stream's reader wants per buffer; fewer, larger buffers
  // wake it less often. 0 leaves it to the host (a device period or so).
  std::uint32_t frames_per_read = 0;
};

// A device as the sound system names it. Texts are trimmed; an empty one is absent.
struct DeviceInfo {
  std::string id;  // the system's stable identifier of the device
  Direction direction = Direction::Input;
  std::optional<std::string> name;           // the full display name; absent when it cannot be read
  std::optional<std::string> product_name;   // the product or adapter behind the device
  std::optional<std::string> usb_vendor_id;  // lower-case hexadecimal, USB devices only
  std::optional<std::string> usb_product_id;
};

// One buffer of interleaved samples as the device delivered it, valid during the callback only.
// A record stream that some program on the system holds open.
struct CaptureStreamInfo {
  std::uint32_t id = 0;                    // the sound system's number for the stream, unique while it lives
  bool from_monitor = false;               // it hears what a playback device plays, not a capture device
  bool paused = false;                     // open but not capturing
  std::optional<std::string> application;  // the program's name for itself
  std::optional<std::string> binary;       // the file name of the program's executable
  std::optional<std::int64_t> process_id;
};

using SampleBuffer =
    std::variant<std::span<const std::int16_t>, std::span<const std::uint16_t>, std::span<const float>>;
using DataCallback = std::function<void(SampleBuffer)>;
using ErrorCallback = std::function<void(std::string_view error)>;

// A built input stream: quiet until started, stopped and closed by destroying it.
class InputStream {
 public:
  virtual ~InputStream() = default;
  [[nodiscard]] virtual std::expected<void, std::string> start() = 0;
};

// Change notices arrive while this object lives.
class ChangeSubscription {
 public:
  virtual ~ChangeSubscription() = default;
  // True while the host is connected and will announce every change; while false a watcher
  // must look for itself. Any thread but the one that runs the notices.
  [[nodiscard]] virtual bool live() const = 0;
};

class AudioHost {
 public:
  virtual ~AudioHost() = default;

  // Capture devices, then playback devices, each in the system's order. Empty when the sound
  // system cannot be reached.
  [[nodiscard]] virtual std::vector<DeviceInfo> devices() = 0;
  // The device the system uses by default for `direction`, if there is one.
  [[nodiscard]] virtual std::optional<DeviceInfo> default_device(Direction direction) = 0;
  // The stream configuration an input stream of `device` should use; the error is the system's
  // own text.
  [[nodiscard]] virtual std::expected<StreamConfig, std::string> default_input_config(const DeviceInfo& device) = 0;
  // The stream configuration a capture of what output `device` plays should use: the device's
  // own mix rate and channels; the error is the system's own text.
  [[nodiscard]] virtual std::expected<StreamConfig, std::string> default_output_config(const DeviceInfo& device) = 0;
  // An input stream of `device` with `config` (I16, U16 or F32 only). `on_data` runs once per
  // buffer the device delivers, `on_error` when the stream breaks; both on the host's thread.
  // On an output device the stream hears what the device plays (loopback); it stays on that
  // device and breaks when the device goes away, rather than following the system elsewhere.
  [[nodiscard]] virtual std::expected<std::unique_ptr<InputStream>, std::string> build_input_stream(
      const DeviceInfo& device, const StreamConfig& config, DataCallback on_data, ErrorCallback on_error) = 0;
  // Every record stream open on the system, this program's own included. Empty when the sound
  // system cannot be reached.
  [[nodiscard]] virtual std::vector<CaptureStreamInfo> capture_streams() = 0;
  // `on_change` runs (on the host's thread) when devices, defaults or record streams may have
  // changed, and when the connection to the sound system was lost or is back. It may run for
  // changes that turn out to change nothing.
  [[nodiscard]] virtual std::unique_ptr<ChangeSubscription> subscribe_changes(std::function<void()> on_change) = 0;
};

// The host of the platform the program runs on, created on first use and kept for the life of
// the process. It connects to the sound system only when first asked something.
[[nodiscard]] AudioHost& system_audio_host();

}  // namespace kestova::audio_host
