/*
 * Runs the microphone meter on a thread of its own. A start ends the capture held in the slot,
 * looks up the device and its config on the caller's thread, then launches a thread that builds
 * the stream, starts it and sleeps until stopped. Levels are emitted from the stream's buffer
 * callback, which shares the thread's stop token.
 */
#include "audio/microphone_capture.h"

#include "audio/audio_events.h"
#include "audio/capture_thread.h"
#include "audio/level_meter.h"
#include "lib/text.h"

namespace kestova::audio {
namespace {

// Callers hold the slot's lock. Joining waits until the capture function has returned, and
// afterwards the thread is not joinable, so a repeated call does nothing.
void stop(std::jthread& capture) {
  if (!capture.joinable()) return;
  capture.request_stop();
  capture.join();
}

void capture_microphone(std::stop_token stop_flag, Shell& shell, audio_host::AudioHost& host,
                        const audio_host::DeviceInfo& device, const audio_host::StreamConfig& config,
                        const std::string& name) {
  const auto status = [&shell](std::string_view message) {
    shell.emit_event(kCaptureStatusEvent, short_status_payload(kMicrophoneSource, message));
  };
  status(text::concat("Microphone ready: ", name));
  if (!audio_host::is_stream_format(config.format)) {
    status(text::concat("Unsupported microphone sample format: ", audio_host::format_name(config.format)));
    return;
  }
  auto stream = host.build_input_stream(
      device, config,
      [&shell, stop_flag](audio_host::SampleBuffer buffer) {
        // Buffers can still arrive between the stop request and the closing of the stream; they
        // are dropped here.
        if (stop_flag.stop_requested()) return;
        shell.emit_event(kAudioLevelEvent, level_payload(kMicrophoneSource, buffer_level(buffer, kMicrophoneGain)));
      },
      [status](std::string_view error) { status(text::concat("Audio stream error: ", error)); });
  if (!stream) {
    status(text::concat("Failed to build microphone stream: ", stream.error()));
    return;
  }
  if (auto started = (*stream)->start(); !started) {
    status(text::concat("Failed to start microphone stream: ", started.error()));
    return;
  }
  status(text::concat("Listening on ", kMicrophoneSource));
  // The stream is a local of this function, so the thread has to stay here for as long as the
  // capture should run; returning destroys it.
  wait_until_stopped(stop_flag);
}

void run_capture_thread(std::stop_token stop_flag, Shell& shell, audio_host::AudioHost& host,
                        audio_host::DeviceInfo device, audio_host::StreamConfig config, std::string name) {
  // The body runs before run_capture returns, so capturing this thread's own copies by reference
  // is enough.
  run_capture("microphone", [&] { capture_microphone(stop_flag, shell, host, device, config, name); });
}

}  // namespace

std::expected<void, std::string> start_microphone_capture(AppContext& app) {
  {
    // The lock is released before the device is queried, so a stop command need not wait for the
    // sound system.
    std::lock_guard lock(app.audio_capture.microphone.mutex);
    stop(app.audio_capture.microphone.capture);
  }
  auto device = app.audio.default_device(audio_host::Direction::Input);
  // The earlier capture has already ended by now, so a failed start does not bring it back.
  if (!device) return std::unexpected("No microphone input device found.");
  auto config = app.audio.default_input_config(*device);
  if (!config) return std::unexpected(text::concat("Failed to read microphone config: ", config.error()));
  std::string name = device->name.value_or(std::string(kMicrophoneSource));

  // jthread passes its own stop token as the first argument. It copies the others, hence std::ref
  // for the shell and the host, which must both outlive the thread.
  std::jthread capture(run_capture_thread, std::ref(app.shell), std::ref(app.audio), std::move(*device), *config,
                       std::move(name));
  std::lock_guard lock(app.audio_capture.microphone.mutex);
  // A start that ran at the same time may have stored its capture meanwhile: it gives way.
  stop(app.audio_capture.microphone.capture);
  app.audio_capture.microphone.capture = std::move(capture);
  return {};
}

void stop_microphone_capture(AppContext& app) {
  std::lock_guard lock(app.audio_capture.microphone.mutex);
  stop(app.audio_capture.microphone.capture);
}

}  // namespace kestova::audio
