// Microphone capture on a fake host: the cases a real sound server cannot be made to produce.
#include "audio/microphone_capture.h"

#include <gtest/gtest.h>

#include "audio/audio_events.h"

#include <vector>

#include "support/fake_audio_host.h"
#include "support/fake_shell.h"

namespace kestova::audio {
namespace {

using audio_host::SampleFormat;
using testing::FakeShell;

// Builds the expected microphone status, so the tests compare whole payloads and not just the
// message.
Json status(std::string_view message) { return short_status_payload(kMicrophoneSource, message); }

// Keeps the order of emission, which the status comparisons rely on.
std::vector<Json> payloads(const FakeShell::EventList& events, std::string_view name) {
  std::vector<Json> out;
  for (const auto& [event, payload] : events) {
    if (event == name) out.push_back(payload);
  }
  return out;
}

// Gives each test a working input device, a recording shell and an app built on both. Tests alter
// the host before starting the capture, since the start and its thread read the configuration from
// there.
class MicrophoneCapture : public ::testing::Test {
 protected:
  MicrophoneCapture() { host.default_input = audio_host::DeviceInfo{.id = "fake", .name = "Desk Mic"}; }

  // Waits until the capture thread has emitted `count` statuses.
  std::vector<Json> statuses(std::size_t count) {
    // The result of the wait is ignored on purpose: if too few statuses came, the shorter list
    // makes the caller's comparison fail and shows what did arrive. The list may also be longer
    // than asked for.
    shell.wait_for_events(
        [&](const FakeShell::EventList& events) { return payloads(events, kCaptureStatusEvent).size() >= count; });
    return payloads(shell.events_so_far(), kCaptureStatusEvent);
  }

  // The host and shell are declared before app, which is built on them and so must be destroyed
  // first.
  testing::FakeAudioHost host;
  FakeShell shell;
  AppContext app{shell, host};
};

// A missing device is found before the capture thread reports anything, so the caller gets the
// error and no event is emitted.
TEST_F(MicrophoneCapture, WithoutAnInputDeviceFailsAndEmitsNothing) {
  host.default_input.reset();
  EXPECT_EQ(start_microphone_capture(app).error(), "No microphone input device found.");
  EXPECT_TRUE(shell.events_so_far().empty());
}

// Also fails in the start call itself, with the host's own text behind a fixed prefix.
TEST_F(MicrophoneCapture, AnUnreadableConfigFailsWithTheHostsText) {
  host.input_config = std::unexpected("device busy");
  EXPECT_EQ(start_microphone_capture(app).error(), "Failed to read microphone config: device busy");
  EXPECT_TRUE(shell.events_so_far().empty());
}

// One way for a capture to fail after the start has returned: arrange prepares the host and reason
// is the status expected from the thread.
struct FailingStart {
  const char* name;
  std::function<void(testing::FakeAudioHost&)> arrange;
  const char* reason;
};

class MicrophoneCaptureThreadEnds : public MicrophoneCapture, public ::testing::WithParamInterface<FailingStart> {};

// The start succeeds in all these cases, because the failure happens later on the capture thread.
// It is visible only as the second status, after the one naming the device.
TEST_P(MicrophoneCaptureThreadEnds, AfterReportingWhyAndStaysQuiet) {
  GetParam().arrange(host);
  ASSERT_TRUE(start_microphone_capture(app));
  // Comparing the whole list checks order and number as well as text.
  EXPECT_EQ(statuses(2), (std::vector<Json>{status("Microphone ready: Desk Mic"), status(GetParam().reason)}));
  stop_microphone_capture(app);  // joins the ended thread
  EXPECT_EQ(host.open_streams(), 0);
  // With no stream left open, the host has nobody to hand the buffer to and reports false.
  EXPECT_FALSE(host.deliver(std::span<const float>()));
  // Looked at again after the stop, so a further status sent while ending would be noticed.
  EXPECT_EQ(payloads(shell.events_so_far(), kCaptureStatusEvent).size(), 2u);
  EXPECT_TRUE(payloads(shell.events_so_far(), kAudioLevelEvent).empty());
}

// The first two cases are refused for their sample format, and the message names only the format,
// not channels or rate. The others fail while building and while starting the stream, each with
// its own prefix.
INSTANTIATE_TEST_SUITE_P(
    Failures, MicrophoneCaptureThreadEnds,
    ::testing::Values(FailingStart{"i32_format",
                                   [](auto& h) {
                                     h.input_config = audio_host::StreamConfig{SampleFormat::I32, 2, 48000};
                                   },
                                   "Unsupported microphone sample format: I32"},
                      FailingStart{"f64_format",
                                   [](auto& h) {
                                     h.input_config = audio_host::StreamConfig{SampleFormat::F64, 1, 44100};
                                   },
                                   "Unsupported microphone sample format: F64"},
                      FailingStart{"stream_not_built", [](auto& h) { h.build_error = "device lost"; },
                                   "Failed to build microphone stream: device lost"},
                      FailingStart{"stream_never_starts", [](auto& h) { h.start_error = "device in use"; },
                                   "Failed to start microphone stream: device in use"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MicrophoneCapture, ADeviceWithoutAReadableNameIsCalledMicrophone) {
  // Only the name is removed. The device still exists, so the start succeeds and a lower-case
  // "microphone" stands in for the name.
  host.default_input->name.reset();
  ASSERT_TRUE(start_microphone_capture(app));
  EXPECT_EQ(statuses(2),
            (std::vector<Json>{status("Microphone ready: microphone"), status("Listening on microphone")}));
  stop_microphone_capture(app);
}

TEST_F(MicrophoneCapture, MetersEveryBufferInItsFormat) {
  host.input_config = audio_host::StreamConfig{SampleFormat::U16, 1, 16000};
  ASSERT_TRUE(start_microphone_capture(app));
  // Both statuses must be in before buffers are delivered, as the stream is opened on another
  // thread.
  statuses(2);
  const std::vector<std::uint16_t> square = {65535, 0, 65535, 0};
  // The range 0 to 65535 has its middle at 32767.5, so 32768 is a tiny step off silence. That is
  // why its level is checked with a tolerance.
  const std::vector<std::uint16_t> middle = {32768, 32768};
  ASSERT_TRUE(host.deliver(std::span<const std::uint16_t>(square)));
  ASSERT_TRUE(host.deliver(std::span<const std::uint16_t>(middle)));
  // An integer format cannot express NaN, so a float buffer is delivered although the stream was
  // configured as U16. The level follows the buffer's own type.
  const std::vector<float> broken = {std::numeric_limits<float>::quiet_NaN()};
  ASSERT_TRUE(host.deliver(std::span<const float>(broken)));
  // Read without waiting, so the test relies on each level being emitted before deliver returns.
  const auto levels = payloads(shell.events_so_far(), kAudioLevelEvent);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0], level_payload(kMicrophoneSource, 1.0f));
  EXPECT_NEAR(levels[1]["level"].get<double>(), 0.0, 1e-3);
  EXPECT_TRUE(levels[2]["level"].is_null());
  stop_microphone_capture(app);
}

// An error on a running stream adds a status but does not end the capture: the stream stays open
// until stop is called, unlike the failures during the start.
TEST_F(MicrophoneCapture, AStreamErrorIsReportedAndTheCaptureWaitsForStop) {
  ASSERT_TRUE(start_microphone_capture(app));
  statuses(2);
  ASSERT_TRUE(host.fail("device unplugged"));
  EXPECT_EQ(statuses(3).back(), status("Audio stream error: device unplugged"));
  EXPECT_EQ(host.open_streams(), 1);
  stop_microphone_capture(app);
  EXPECT_EQ(host.open_streams(), 0);
}

// Stop is called before a start, on a running capture and once more afterwards; the calls without
// a capture must return without effect.
TEST_F(MicrophoneCapture, StopClosesTheStreamAndIsHarmlessWhenIdle) {
  stop_microphone_capture(app);
  ASSERT_TRUE(start_microphone_capture(app));
  statuses(2);
  stop_microphone_capture(app);
  EXPECT_EQ(host.open_streams(), 0);
  EXPECT_FALSE(host.deliver(std::span<const float>()));
  stop_microphone_capture(app);
  EXPECT_TRUE(payloads(shell.events_so_far(), kAudioLevelEvent).empty());
}

TEST_F(MicrophoneCapture, ConcurrentStartsLeaveOneCapture) {
  std::vector<std::jthread> starts;
  for (int i = 0; i < 4; ++i) starts.emplace_back([this] { ASSERT_TRUE(start_microphone_capture(app)); });
  // Clearing the vector joins the threads, so all four start calls have returned at this point.
  starts.clear();
  // Four starts with two statuses each, ready and listening, make eight. Waiting for all of them
  // ensures that no capture is still opening its stream when the open streams are counted.
  statuses(8);
  EXPECT_EQ(host.open_streams(), 1);
  stop_microphone_capture(app);
  EXPECT_EQ(host.open_streams(), 0);
}

}  // namespace
}  // namespace kestova::audio
