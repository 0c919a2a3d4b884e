// Microphone capture through a real PulseAudio server: the default source is a pipe source the
// test feeds with known samples.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "audio/audio_events.h"
#include "audio/microphone_capture.h"
#include "support/fake_shell.h"
#include "support/pulse_server.h"
#include "support/temp_home.h"
#include "support/test_sound_devices.h"

namespace kestova::audio {
namespace {

using testing::FakeShell;

// Counts events by name, and by payload too unless the payload is null. Null therefore means
// "whatever payload" and cannot itself be searched for.
std::size_t count(const FakeShell::EventList& events, std::string_view name, const Json& payload = nullptr) {
  std::size_t n = 0;
  for (const auto& [event, value] : events) n += event == name && (payload.is_null() || value == payload);
  return n;
}

// Reads each level as a number, so it suits only signals whose levels are finite; a null level
// would throw.
std::vector<double> levels(const FakeShell::EventList& events) {
  std::vector<double> out;
  for (const auto& [event, value] : events) {
    if (event == kAudioLevelEvent) out.push_back(value.at("level").get<double>());
  }
  return out;
}

class MicrophoneOnServer : public ::testing::Test {
 protected:
  // Starts a capture and waits until the stream listens.
  void start_listening(std::size_t captures = 1) {
    // The wait counts listening statuses since the fixture was built, not since this call. A
    // second start in one test must therefore pass 2, or the first capture's status would satisfy
    // it at once.
    ASSERT_TRUE(start_microphone_capture(app));
    ASSERT_TRUE(shell.wait_for_events([&](const auto& events) {
      return count(events, kCaptureStatusEvent, short_status_payload(kMicrophoneSource, "Listening on microphone")) >=
             captures;
    }));
  }

  bool wait_for_levels(std::size_t n) {
    return shell.wait_for_events([&](const auto& events) { return count(events, kAudioLevelEvent) >= n; });
  }

  // Asks the server itself how many recordings it holds, one non-empty line each, so the result
  // does not depend on the events the program emits.
  std::size_t record_streams() const {
    std::istringstream lines(server.pactl("list short source-outputs"));
    std::size_t n = 0;
    for (std::string line; std::getline(lines, line);) n += !line.empty();
    return n;
  }

  // Members are destroyed in reverse order, so app goes before the shell it was built on.
  testing::TempHome home;
  testing::PulseServer server{testing::kTestDevicesScript};
  FakeShell shell;
  AppContext app{shell};
};

// The source name serves twice: as the server's default source and as the stem of the pipe file
// that feeds it.
struct Signal {
  const char* name;
  const char* source;  // made the default source
  std::string bytes;
  double level;
};

class MicrophoneLevels : public MicrophoneOnServer, public ::testing::WithParamInterface<Signal> {};

TEST_P(MicrophoneLevels, FollowTheSignal) {
  // Has to precede the start, because the capture records from the default source.
  server.pactl(std::string("set-default-source ") + GetParam().source);
  start_listening();
  // Written only once the stream listens, so the samples arrive while something is recording.
  testing::write_to_pipe(server.folder() / (std::string(GetParam().source) + ".fifo"), GetParam().bytes);
  ASSERT_TRUE(wait_for_levels(3));
  // Checks each level so far, not just the three waited for, so one buffer diluted by silence
  // would fail the test.
  for (double level : levels(shell.events_so_far())) EXPECT_NEAR(level, GetParam().level, 0.002);
  stop_microphone_capture(app);
}

// The first three cases feed 16-bit samples to one source and the last feeds floats to another.
// Both RMS 0.05 signals must reach the same 0.4.
INSTANTIATE_TEST_SUITE_P(Signals, MicrophoneLevels,
                         ::testing::Values(Signal{"rms_005", "mic", testing::s16_stereo(0.3, 1638, 1638), 0.4},
                                           Signal{"silence", "mic", testing::s16_stereo(0.3, 0, 0), 0.0},
                                           Signal{"full_scale_square", "mic", testing::s16_stereo(0.3, 32767, -32767),
                                                  1.0},
                                           Signal{"float_rms_005", "line_in", testing::f32_mono(0.3, -0.05f), 0.4}),
                         [](const auto& info) { return std::string(info.param.name); });

// No further wait is needed: the ready status comes before the listening status that
// start_listening has waited for.
TEST_F(MicrophoneOnServer, ReportsTheDevicesName) {
  start_listening();
  EXPECT_EQ(count(shell.events_so_far(), kCaptureStatusEvent,
                  short_status_payload(kMicrophoneSource, "Microphone ready: Microphone (Speak 750)")),
            1u);
  stop_microphone_capture(app);
}

TEST_F(MicrophoneOnServer, NoLevelFollowsAStop) {
  start_listening();
  testing::write_to_pipe(server.folder() / "mic.fifo", testing::s16_stereo(0.1, 1638, 1638));
  ASSERT_TRUE(wait_for_levels(1));
  stop_microphone_capture(app);
  // Counted after stop returns, so levels emitted while stopping are part of the baseline.
  const std::size_t before = count(shell.events_so_far(), kAudioLevelEvent);
  EXPECT_EQ(record_streams(), 0u);
  testing::write_to_pipe(server.folder() / "mic.fifo", testing::s16_stereo(0.2, 1638, 1638));
  // The absence of an event cannot be waited for, so a fixed pause gives a late level time to show
  // up.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(count(shell.events_so_far(), kAudioLevelEvent), before);
}

// Both starts reach the listening status, yet the server holds one recording, so the second
// capture takes the first one's place instead of joining it.
TEST_F(MicrophoneOnServer, StartingTwiceLeavesOneCapture) {
  start_listening(1);
  start_listening(2);
  EXPECT_EQ(record_streams(), 1u);
  stop_microphone_capture(app);
  EXPECT_EQ(record_streams(), 0u);
}

}  // namespace
}  // namespace kestova::audio
