// System-audio capture on a fake host: device choice, exact device buffers, and the failures a
// real sound server cannot be made to produce.
#include "system_audio/system_audio_capture.h"

#include <gtest/gtest.h>

#include <numeric>

#include "audio/audio_events.h"
#include "support/fake_audio_host.h"
#include "support/fake_shell.h"

namespace kestova::system_audio {
namespace {

using audio_host::DeviceInfo;
using audio_host::Direction;
using audio_host::SampleFormat;
using testing::FakeShell;

DeviceInfo output(std::string id, std::string name) {
  return DeviceInfo{.id = std::move(id), .direction = Direction::Output, .name = std::move(name)};
}

// The complete payload of a failure, so that one comparison covers message, generation, state and
// reason together.
Json failed_status(std::string_view message, std::optional<std::uint64_t> generation, std::string_view reason) {
  return audio::long_status_payload(audio::kSystemSource, {message, generation, "failed", reason});
}

// Payloads stay in the order they were sent; the tests rely on this when they take back() as the
// latest.
std::vector<Json> payloads(const FakeShell::EventList& events, std::string_view name) {
  std::vector<Json> out;
  for (const auto& [event, payload] : events) {
    if (event == name) out.push_back(payload);
  }
  return out;
}

// Sets up a fake host, a shell that records events, and the app that joins them. A test changes
// the host first and then calls start(), since the device, the configuration and the errors to
// inject have to be in place by then.
class SystemCapture : public ::testing::Test {
 protected:
  SystemCapture() {
    // The list is built to trip up the choice of device: an input that is named like a speaker,
    // two outputs whose names differ in case alone, and an output that has no name at all once the
    // reset below has run.
    host.device_list = {DeviceInfo{.id = "mic", .direction = Direction::Input, .name = "Speakers"},
                        output("speakers", "Speakers (Test Audio)"), output("hdmi", "HDMI Output"),
                        output("hdmi-2", "hdmi output"), output("unnamed", "")};
    host.device_list.back().name.reset();
    host.default_output = host.device_list[1];
  }

  std::expected<void, std::string> start(std::optional<std::string> device = std::nullopt,
                                         std::optional<std::uint64_t> generation = 7) {
    // Generation 7 is the default here, and the failure tests expect it back in their payloads.
    return start_system_audio_capture(app, {std::move(device), generation});
  }

  std::vector<Json> events(std::string_view name) { return payloads(shell.events_so_far(), name); }

  testing::FakeAudioHost host;
  FakeShell shell;
  // Declared last because it is built from the shell and the host, which must exist before it and
  // outlive it.
  AppContext app{shell, host};
};

struct Choice {
  const char* name;
  std::optional<std::string> device;
  std::string expected;  // the id of the device captured, or the error text
};

class SystemCaptureChoice : public SystemCapture, public ::testing::WithParamInterface<Choice> {};

// One body serves both outcomes: a successful start is checked by the device opened, a refused one
// by its error text. A refusal must also leave the shell without any event, not even a failed
// status.
TEST_P(SystemCaptureChoice, PicksTheDeviceOrSaysWhyNot) {
  auto started = start(GetParam().device);
  if (started) {
    EXPECT_EQ(host.last_stream_device()->id, GetParam().expected);
    stop_system_audio_capture(app);
  } else {
    EXPECT_EQ(started.error(), GetParam().expected);
    EXPECT_TRUE(shell.events_so_far().empty());
  }
}

// A device of spaces counts as none given, yet a name is compared untrimmed: " HDMI Output" finds
// nothing, though without the space it would match both HDMI outputs. "HDMI output" equals one
// name exactly but is still ambiguous, because case is ignored. The id "hdmi-2" settles that
// choice.
INSTANTIATE_TEST_SUITE_P(
    Devices, SystemCaptureChoice,
    ::testing::Values(Choice{"missing", std::nullopt, "speakers"}, Choice{"only_spaces", "   ", "speakers"},
                      Choice{"by_id", "hdmi-2", "hdmi-2"},
                      Choice{"by_name_ignoring_case", "SPEAKERS (test audio)", "speakers"},
                      Choice{"name_not_trimmed", " HDMI Output", "Output device not found."},
                      Choice{"ambiguous_name", "HDMI output", "Output device is ambiguous; choose system default."},
                      Choice{"input_devices_are_not_outputs", "mic", "Output device not found."},
                      Choice{"unknown", "Headphones", "Output device not found."},
                      Choice{"endpoint_identifier_is_never_a_name", "{0.0.0.00000000}.{speakers}",
                             "Output device not found."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemCapture, WithoutADefaultOutputFails) {
  // The list still holds outputs, but the start must not fall back to one of them.
  host.default_output.reset();
  EXPECT_EQ(start().error(), "No default audio output device found for system audio loopback.");
}

TEST_F(SystemCapture, AnUnreadableConfigFailsWithTheHostsText) {
  host.output_config = std::unexpected("No such entity");
  EXPECT_EQ(start().error(), "Failed to read default output config for PulseAudio loopback: No such entity");
  // The configuration is read before the capture starts, so this failure is returned without a
  // status event, unlike the failures in the table below.
  EXPECT_TRUE(shell.events_so_far().empty());
}

// One way to break a start after the device and its configuration were found; `arrange` prepares
// the host for it.
struct FailingStart {
  const char* name;
  std::function<void(testing::FakeAudioHost&)> arrange;
  const char* error;
};

class SystemCaptureFailingStart : public SystemCapture, public ::testing::WithParamInterface<FailingStart> {};

// The caller gets the error as the return value and the shell gets it as a single failed status.
// Afterwards no stream is open and the capture has nothing left to join, so a later start finds a
// clean state.
TEST_P(SystemCaptureFailingStart, ReportsTheErrorTwiceAndLeavesNothingRunning) {
  GetParam().arrange(host);
  EXPECT_EQ(start().error(), GetParam().error);
  EXPECT_EQ(events(audio::kCaptureStatusEvent),
            std::vector<Json>{failed_status(GetParam().error, 7, "native-start-failed")});
  EXPECT_EQ(host.open_streams(), 0);
  EXPECT_FALSE(app.audio_capture.system.capture.joinable());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SystemCaptureFailingStart,
    ::testing::Values(FailingStart{"i32_format",
                                   [](auto& h) {
                                     h.output_config = audio_host::StreamConfig{SampleFormat::I32, 2, 48000};
                                   },
                                   "Unsupported PulseAudio loopback sample format: I32"},
                      FailingStart{"stream_not_built", [](auto& h) { h.build_error = "No such entity"; },
                                   "Failed to build PulseAudio loopback stream: No such entity"},
                      FailingStart{"stream_never_starts", [](auto& h) { h.start_error = "Connection terminated"; },
                                   "Failed to start PulseAudio loopback stream: Connection terminated"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemCapture, AStartThatTakesTooLongTimesOutAndLeavesNothingRunning) {
  // Longer than the start is willing to wait, so the call gives up first. By the time it returns,
  // the late stream must be gone as well.
  host.start_delay = std::chrono::milliseconds(8500);
  EXPECT_EQ(start().error(), "Timed out starting PulseAudio system audio loopback.");
  EXPECT_EQ(host.open_streams(), 0);
  EXPECT_FALSE(app.audio_capture.system.capture.joinable());
  EXPECT_TRUE(events(audio::kSystemAudioPcmEvent).empty());
}

TEST_F(SystemCapture, ReportsRunningWithTheDevicesName) {
  host.device_list[1].name.reset();
  // The default output was set from the list entry while that still had its name, so it is set
  // again after the reset.
  host.default_output = host.device_list[1];
  ASSERT_TRUE(start(std::nullopt, std::nullopt));
  EXPECT_EQ(events(audio::kCaptureStatusEvent),
            std::vector<Json>{audio::long_status_payload(
                audio::kSystemSource,
                {"PulseAudio system audio capture started (default output).", std::nullopt, "running", "started"})});
  stop_system_audio_capture(app);
}

TEST_F(SystemCapture, SendsWholeBlocksWhileRunningAndTheRestAtStop) {
  // One float channel needs no mixing, so the samples can be followed exactly: 3000 of them give a
  // block of 2048 and a rest of 952.
  host.output_config = audio_host::StreamConfig{SampleFormat::F32, 1, 44100};
  ASSERT_TRUE(start(std::nullopt, std::nullopt));
  std::vector<float> samples(3000);
  std::iota(samples.begin(), samples.end(), 0.0f);
  for (float& s : samples) s = s / 3000.0f;
  ASSERT_TRUE(host.deliver(std::span<const float>(samples).first(1500)));
  // 1500 samples are too few for a block, so nothing is sent until the second half arrives.
  EXPECT_TRUE(events(audio::kSystemAudioPcmEvent).empty());
  ASSERT_TRUE(host.deliver(std::span<const float>(samples).subspan(1500)));
  ASSERT_EQ(events(audio::kSystemAudioPcmEvent).size(), 1u);
  stop_system_audio_capture(app);

  const auto all = shell.events_so_far();
  std::vector<std::string> order;
  for (const auto& [name, payload] : all) {
    if (name != audio::kCaptureStatusEvent) order.push_back(name);
  }
  // A level goes out ahead of each block, also ahead of the short one that the stop sends.
  EXPECT_EQ(order, (std::vector<std::string>{"audio-level", "system-audio-pcm", "audio-level", "system-audio-pcm"}));
  const auto blocks = events(audio::kSystemAudioPcmEvent);
  EXPECT_EQ(blocks[0]["samples"].size(), 2048u);
  EXPECT_EQ(blocks[1]["samples"].size(), 952u);
  // The last sample delivered is the last one sent, so the stop loses nothing from the end.
  EXPECT_EQ(blocks[1]["samples"].back(), audio::float_json(2999.0f / 3000.0f));
  for (const Json& block : blocks) {
    EXPECT_EQ(block["sample_rate"], 44100);
    EXPECT_TRUE(block["capture_generation"].is_null());
  }
  // After the stop there is no stream left to take a buffer.
  EXPECT_FALSE(host.deliver(std::span<const float>(samples)));
}

TEST_F(SystemCapture, MixesFramesToMonoAndCopiesTheGeneration) {
  ASSERT_TRUE(start(std::nullopt, 42));
  // 2048 stereo frames with 1 on the left and 0 on the right: exactly one block, in which each
  // sample is (1 + 0) / 2 = 0.5.
  const std::vector<float> left_only = [] {
    std::vector<float> frames(2 * 2048);
    for (std::size_t i = 0; i < frames.size(); i += 2) frames[i] = 1.0f;
    return frames;
  }();
  ASSERT_TRUE(host.deliver(std::span<const float>(left_only)));
  const auto blocks = events(audio::kSystemAudioPcmEvent);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]["capture_generation"], 42);
  EXPECT_EQ(blocks[0]["sample_rate"], 48000);
  for (const Json& sample : blocks[0]["samples"]) ASSERT_EQ(sample, 0.5);
  // The level is expected at 1.0 although the mixed samples are 0.5, so it is not simply the size
  // of a mono sample.
  EXPECT_EQ(events(audio::kAudioLevelEvent).back(), audio::level_payload(audio::kSystemSource, 1.0f));
  stop_system_audio_capture(app);
}

TEST_F(SystemCapture, DrainsEveryWholeBlockOfALargeBuffer) {
  host.output_config = audio_host::StreamConfig{SampleFormat::I16, 1, 48000};
  ASSERT_TRUE(start());
  // 6154 samples in one buffer: three blocks must leave during this single delivery, and the
  // remaining 10 wait for the stop.
  const std::vector<std::int16_t> large(3 * 2048 + 10, 0);
  ASSERT_TRUE(host.deliver(std::span<const std::int16_t>(large)));
  EXPECT_EQ(events(audio::kSystemAudioPcmEvent).size(), 3u);
  stop_system_audio_capture(app);
  EXPECT_EQ(events(audio::kSystemAudioPcmEvent).back()["samples"].size(), 10u);
}

TEST_F(SystemCapture, AStreamErrorIsReportedAndTheCaptureWaitsForStop) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(host.fail("Connection terminated"));
  EXPECT_EQ(events(audio::kCaptureStatusEvent).back(),
            failed_status("PulseAudio loopback stream error: Connection terminated", 7, "native-stream-error"));
  // The error does not close the stream by itself; it stays open until the stop, which the next
  // lines check.
  EXPECT_EQ(host.open_streams(), 1);
  stop_system_audio_capture(app);
  EXPECT_EQ(host.open_streams(), 0);
}

TEST_F(SystemCapture, ANewStartReplacesTheRunningCaptureAndStopIsHarmlessWhenIdle) {
  stop_system_audio_capture(app);
  ASSERT_TRUE(start(std::nullopt, 1));
  // 100 samples are fewer than one block, so they are still held back when the second start comes.
  const std::vector<float> some(100, 0.1f);
  ASSERT_TRUE(host.deliver(std::span<const float>(some)));
  // The second start first stops the running capture, which sends its rest under the old
  // generation 1, and then leaves a single stream open.
  ASSERT_TRUE(start("hdmi", 2));
  EXPECT_EQ(host.open_streams(), 1);
  const auto blocks = events(audio::kSystemAudioPcmEvent);
  ASSERT_EQ(blocks.size(), 1u);  // the first capture's rest, sent when it stopped
  EXPECT_EQ(blocks[0]["capture_generation"], 1);
  stop_system_audio_capture(app);
  // A repeated stop has nothing to end and must change nothing, like the stop before the first
  // start.
  stop_system_audio_capture(app);
  EXPECT_EQ(host.open_streams(), 0);
}

}  // namespace
}  // namespace kestova::system_audio
