/*
 * Records from a PulseAudio source and passes the samples to a callback. open_input_stream()
 * builds the stream object and connects it paused, start() lets the sound flow, and from then on
 * the loop thread hands over each fragment through on_readable() and deliver(). Destroying the
 * object detaches the data callback, closes the stream and waits a limited time for the server to
 * confirm. Stream and flags are touched only under the loop lock, which callers get through a
 * Session and callbacks already hold.
 */
#include "audio_host/pulse_input_stream.h"

#include <pulse/error.h>

#include <chrono>
#include <cstdint>

#include "lib/text.h"

namespace kestova::audio_host::pulse {
namespace {

// Unless the reader asks for more, about one device period: callbacks see every 20 ms of sound.
constexpr std::chrono::microseconds kFragment{20'000};

// The size requested per fragment, in bytes. At 48000 Hz with 2 float channels a frame has 8
// bytes, so the default 20 ms is 960 frames or 7680 bytes; 480 frames per read of 2-channel I16 is
// 480 * 4 = 1920 bytes.
std::uint32_t fragment_bytes(const StreamConfig& config, const pa_sample_spec& spec) {
  if (config.frames_per_read == 0) return static_cast<std::uint32_t>(pa_usec_to_bytes(kFragment.count(), &spec));
  return static_cast<std::uint32_t>(config.frames_per_read * pa_frame_size(&spec));
}

// Chooses the machine's own byte order, so deliver() can read samples without swapping. U16 ends
// in the error as well, because PulseAudio has no unsigned 16-bit format.
std::expected<pa_sample_format_t, std::string> pulse_format(SampleFormat format) {
  switch (format) {
    case SampleFormat::I16:
      return PA_SAMPLE_S16NE;
    case SampleFormat::F32:
      return PA_SAMPLE_FLOAT32NE;
    default:
      return std::unexpected(text::concat("Sample format ", format_name(format), " is not supported"));
  }
}

// Shares ownership of the connection, so the loop outlives the stream. An object whose connect()
// failed is still destroyed normally, and its destructor closes whatever had been opened.
class PulseInputStream final : public InputStream {
 public:
  PulseInputStream(std::shared_ptr<PulseConnection> connection, SampleFormat format, DataCallback on_data,
                   ErrorCallback on_error)
      : connection_(std::move(connection)),
        format_(format),
        on_data_(std::move(on_data)),
        on_error_(std::move(on_error)) {}

  // Returns once the server has closed the stream, the connection is gone or the server has not
  // answered within kServerTimeout.
  ~PulseInputStream() override {
    // connect() failed before a stream existed, so there is nothing to close and loop_ may still
    // be null.
    if (!stream_) return;
    pa_threaded_mainloop_lock(loop_);
    // Callbacks run under the lock held here, so none is running now and no data arrives after
    // this line. The state callback stays attached because it wakes the wait below.
    pa_stream_set_read_callback(stream_.get(), nullptr, nullptr);
    // Keeps on_state() from reporting an error if the stream fails while it is being closed.
    closing_ = true;
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get()))) {
      pa_stream_disconnect(stream_.get());
      const Deadline deadline = std::chrono::steady_clock::now() + kServerTimeout;
      while (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get())) && wait_until(loop_, deadline)) {
      }
    }
    // Releasing a stream needs the lock, so this comes before the unlock.
    stream_.reset();
    pa_threaded_mainloop_unlock(loop_);
  }

  std::expected<void, std::string> connect(const RecordSource& source, const StreamConfig& config) {
    auto format = pulse_format(config.format);
    if (!format) return std::unexpected(format.error());
    const pa_sample_spec spec{*format, config.sample_rate, static_cast<std::uint8_t>(config.channels)};
    // Turns away values such as 0 channels or a rate of 0 before the server is contacted.
    if (!pa_sample_spec_valid(&spec)) return std::unexpected(pa_strerror(PA_ERR_INVALID));
    pa_channel_map map;
    // Channel counts without a default layout get auxiliary positions for the rest, so the map
    // fits the sample spec.
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);

    auto session = connection_->open();
    if (!session) return std::unexpected(session.error());
    // Set before the callbacks are attached, since on_state() signals this loop.
    loop_ = session->loop();
    stream_.reset(pa_stream_new(session->context(), source.stream_name, &spec, &map));
    if (!stream_) return std::unexpected(session->error_text());
    pa_stream_set_state_callback(stream_.get(), &PulseInputStream::on_state, this);
    pa_stream_set_read_callback(stream_.get(), &PulseInputStream::on_readable, this);

    pa_buffer_attr attr{};
    // The largest value lets the server choose the maximum buffer length.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = fragment_bytes(config, spec);
    // Corked means that no sound arrives before start(). ADJUST_LATENCY lets the server set the
    // source's latency to suit the requested fragment size.
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    // Without DONT_MOVE the server could move the recording to another source.
    if (source.stay_on_source) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream_.get(), source.name.c_str(), &attr, flags) < 0) {
      return std::unexpected(session->error_text());
    }
    // Each wake may concern something else, so the state is read again every time. On failure
    // stream_ keeps the stream, and the destructor closes it.
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream_.get());
      if (state == PA_STREAM_READY) return {};
      if (!PA_STREAM_IS_GOOD(state)) return std::unexpected(stream_error(stream_.get()));
      if (!session->wait()) return std::unexpected(pa_strerror(PA_ERR_TIMEOUT));
    }
  }

  std::expected<void, std::string> start() override {
    auto session = connection_->open();
    if (!session) return std::unexpected(session.error());
    // The stream can have failed since it was built, for instance because the connection was lost.
    if (pa_stream_get_state(stream_.get()) != PA_STREAM_READY) return std::unexpected(stream_error(stream_.get()));
    int success = 0;
    auto corked = session->await(pa_stream_cork(
        stream_.get(), 0, [](pa_stream*, int ok, void* result) { *static_cast<int*>(result) = ok; }, &success));
    // An answered request may still be a refusal: await() succeeds, but the callback stored 0 in
    // `success`.
    if (!corked || !success) return std::unexpected(stream_error(stream_.get()));
    return {};
  }

 private:
  static std::string stream_error(pa_stream* stream) {
    return pa_strerror(pa_context_errno(pa_stream_get_context(stream)));
  }

  // A failure while connecting is the caller's error; only a failure of an open stream is
  // reported through the error callback, once.
  static void on_state(pa_stream* stream, void* self) {
    auto* input = static_cast<PulseInputStream*>(self);
    // Wakes connect() or the destructor, whichever is waiting for this state.
    pa_threaded_mainloop_signal(input->loop_, 0);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) input->opened_ = true;
    // An orderly close ends in TERMINATED, not FAILED, and so is not reported.
    if (state != PA_STREAM_FAILED || !input->opened_ || input->failed_ || input->closing_) return;
    input->failed_ = true;
    input->on_error_(stream_error(stream));
  }

  static void on_readable(pa_stream* stream, std::size_t, void* self) {
    auto* input = static_cast<PulseInputStream*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    // One notification can cover several fragments, so it reads until the buffer is empty, which
    // peek reports as 0 bytes.
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
      if (data) input->deliver(data, bytes);  // a null `data` is a hole in the record: nothing to read
      // A hole has to be dropped too, otherwise the next peek would return it again.
      pa_stream_drop(stream);
    }
  }

  // Spans count samples, not frames: 7680 bytes of 2-channel float become 1920 samples, or 960
  // frames. The data stays in libpulse's buffer and is valid only until the drop that follows.
  void deliver(const void* data, std::size_t bytes) {
    // The server hands out whole frames from its sample-aligned memory pool.
    if (format_ == SampleFormat::I16) {
      on_data_(std::span(static_cast<const std::int16_t*>(data), bytes / sizeof(std::int16_t)));
    } else {
      on_data_(std::span(static_cast<const float*>(data), bytes / sizeof(float)));
    }
  }

  std::shared_ptr<PulseConnection> connection_;
  SampleFormat format_;
  DataCallback on_data_;
  ErrorCallback on_error_;
  pa_threaded_mainloop* loop_ = nullptr;
  StreamHandle stream_;  // guarded by the loop lock
  // Guarded by the loop lock:
  bool opened_ = false;
  bool failed_ = false;
  bool closing_ = false;
};

}  // namespace

std::expected<std::unique_ptr<InputStream>, std::string> open_input_stream(std::shared_ptr<PulseConnection> connection,
                                                                           const RecordSource& source,
                                                                           const StreamConfig& config,
                                                                           DataCallback on_data,
                                                                           ErrorCallback on_error) {
  auto stream =
      std::make_unique<PulseInputStream>(std::move(connection), config.format, std::move(on_data), std::move(on_error));
  // On failure the unique_ptr destroys the half-open stream, so a caller receives only streams
  // that reached READY.
  if (auto connected = stream->connect(source, config); !connected) return std::unexpected(connected.error());
  return stream;
}

}  // namespace kestova::audio_host::pulse
