/*
 * Runs one system-audio capture at a time on its own thread and sends its sound, levels and status
 * to the pages. A start ends the previous capture, settles device and config, then hands a shared
 * CaptureJob to the thread and waits for its promise. The stream's callback queues mono samples
 * and sends whole blocks; the thread itself only waits for the stop, closes the stream and sends
 * the rest. The slot's start_mutex puts starts and stops in order.
 */
#include "system_audio/system_audio_capture.h"

#include <future>
#include <memory>

#include "audio/audio_events.h"
#include "audio/capture_thread.h"
#include "audio/level_meter.h"
#include "lib/platform_names.h"
#include "lib/text.h"
#include "system_audio/loopback_device.h"
#include "system_audio/mono_blocks.h"

namespace kestova::system_audio {
namespace {

using audio_host::DeviceInfo;
using audio_host::StreamConfig;
using StartOutcome = std::expected<void, std::string>;

// One capture's way to the pages: its blocks and the generation every event carries.
class SystemEvents final {
 public:
  SystemEvents(Shell& shell, std::uint32_t sample_rate, std::optional<std::uint64_t> generation)
      : shell_(shell), sample_rate_(sample_rate), generation_(generation) {}

  void status(std::string_view message, std::string_view state, std::string_view reason) {
    shell_.emit_event(audio::kCaptureStatusEvent,
                      audio::long_status_payload(audio::kSystemSource, {message, generation_, state, reason}));
  }

  // Sends every whole block waiting; with `force`, also the rest.
  void send_blocks(MonoBlocks& blocks, bool force) {
    while (auto block = blocks.take(force)) {
      // The level must be taken before the block is moved into the PCM event below.
      const float level = audio::buffer_level(std::span<const float>(*block), audio::kSystemGain);
      shell_.emit_event_then_samples(audio::kAudioLevelEvent, audio::level_payload(audio::kSystemSource, level),
                                     audio::kSystemAudioPcmEvent,
                                     audio::pcm_event(std::move(*block), sample_rate_, generation_));
    }
  }

 private:
  Shell& shell_;
  std::uint32_t sample_rate_;
  std::optional<std::uint64_t> generation_;
};

// Everything the capture thread needs, shared with the starting call, which still sends the
// "running" status through `events` after the hand-over. The host and the shell are held by
// reference, so both must outlive the thread. `started` may be set only once: by fail_start, or
// after the stream has started.
struct CaptureJob {
  audio_host::AudioHost& host;
  DeviceInfo device;
  StreamConfig config;
  SystemEvents events;
  std::promise<StartOutcome> started;
};

// Puts the platform's name for its loopback facility between two pieces of text; the pieces bring
// their own spaces.
std::string facility_text(std::string_view before, std::string_view after) {
  return text::concat(before, platform_names::kLoopbackFacility, after);
}

// Opens the stream, reports how that went through `job.started`, then runs until stopped.
void capture(std::stop_token stop, CaptureJob& job) {
  // Declared before the stream, so it is destroyed after it: the callback holds a reference to
  // this queue, and that must stay valid on the early returns too.
  MonoBlocks blocks;
  // Tells the pages first and then the waiting starter, so the "failed" status is out before the
  // start command returns its error.
  const auto fail_start = [&job](const std::string& error) {
    job.events.status(error, "failed", "native-start-failed");
    job.started.set_value(std::unexpected(error));
  };
  if (!audio_host::is_stream_format(job.config.format)) {
    return fail_start(
        facility_text("Unsupported ", text::concat(" loopback sample format: ", format_name(job.config.format))));
  }
  const std::uint16_t channels = job.config.channels;
  auto stream = job.host.build_input_stream(
      job.device, job.config,
      [&job, &blocks, stop, channels](audio_host::SampleBuffer buffer) {
        // Buffers that arrive after the stop request are dropped; only samples queued before it
        // can go into the last block.
        if (stop.stop_requested()) return;
        blocks.append(mix_to_mono(buffer, channels));
        // With an empty queue, a buffer of 3000 frames sends one block of 2048 and leaves 952 for
        // the next call.
        job.events.send_blocks(blocks, false);
      },
      [&job](std::string_view error) {
        job.events.status(facility_text("", text::concat(" loopback stream error: ", error)), "failed",
                          "native-stream-error");
      });
  if (!stream) return fail_start(facility_text("Failed to build ", text::concat(" loopback stream: ", stream.error())));
  if (auto running = (*stream)->start(); !running) {
    return fail_start(facility_text("Failed to start ", text::concat(" loopback stream: ", running.error())));
  }
  // Releases start_system_audio_capture, which holds start_mutex while it waits for this value.
  job.started.set_value({});
  audio::wait_until_stopped(stop);
  // Closing the stream first means no callback can add samples behind the last block.
  stream->reset();
  // Forced, so a rest shorter than a block goes out as well; an empty queue sends nothing.
  job.events.send_blocks(blocks, true);
}

// Takes its own share of the job, which keeps the promise and the events alive for as long as the
// thread runs.
void run_capture_thread(std::stop_token stop, std::shared_ptr<CaptureJob> job) {
  audio::run_capture("system audio", [&] { capture(stop, *job); });
}

// The caller must hold start_mutex. After the join the thread is no longer joinable, so a second
// stop returns at once, as does one before the first start.
void stop_locked(SystemSlot& slot) {
  if (!slot.capture.joinable()) return;
  slot.capture.request_stop();
  slot.capture.join();
}

}  // namespace

std::expected<void, std::string> start_system_audio_capture(AppContext& app, const SystemCaptureRequest& request) {
  SystemSlot& slot = app.audio_capture.system;
  std::lock_guard start_lock(slot.start_mutex);
  // The old capture ends before the new device is even looked up, so a start that fails for a bad
  // device still leaves system audio off.
  stop_locked(slot);

  // Errors up to the creation of the thread reach only the caller; no status event is sent for
  // them.
  auto device = choose_output_device(app.audio, request.output_device_id);
  if (!device) return std::unexpected(device.error());
  auto config = app.audio.default_output_config(*device);
  if (!config) {
    return std::unexpected(
        facility_text("Failed to read default output config for ", text::concat(" loopback: ", config.error())));
  }
  // Copied now because the device is moved into the job below, while the name is needed for the
  // final status.
  const std::string name = device->name.value_or("default output");
  // Two blocks a read: the thread that reads from the sound server wakes for every read, and the
  // pages get the blocks gathered anyway (about a tenth of a second at a time).
  config->frames_per_read = 2 * kBlockSamples;

  auto job =
      std::make_shared<CaptureJob>(CaptureJob{app.audio,
                                              std::move(*device),
                                              *config,
                                              SystemEvents(app.shell, config->sample_rate, request.capture_generation),
                                              {}});
  // The future must be fetched before the thread starts to use the job.
  std::future<StartOutcome> started = job->started.get_future();
  std::jthread capture(run_capture_thread, job);

  if (started.wait_for(kStartTimeout) != std::future_status::ready) {
    // The stop request has to come before the join: a stream that opens late would otherwise run
    // on and the join would wait for it.
    capture.request_stop();
    capture.join();
    return std::unexpected(facility_text("Timed out starting ", " system audio loopback."));
  }
  StartOutcome outcome = started.get();
  if (!outcome) {
    // No stop request is needed here: a reported failure means capture() is already on its way
    // out.
    capture.join();
    return outcome;
  }
  // Only a running capture reaches the slot; the error returns above leave it empty, so a later
  // stop has nothing to join.
  slot.capture = std::move(capture);
  // Blocks may reach the pages before this status, since the stream is already running.
  job->events.status(facility_text("", text::concat(" system audio capture started (", name, ").")), "running",
                     "started");
  return {};
}

void stop_system_audio_capture(AppContext& app) {
  std::lock_guard start_lock(app.audio_capture.system.start_mutex);
  stop_locked(app.audio_capture.system);
}

}  // namespace kestova::system_audio
