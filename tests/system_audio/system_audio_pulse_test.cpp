// System-audio capture through a real PulseAudio server: null sinks play WAV files made by sox,
// and the capture must hear exactly what its sink plays.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "audio/audio_events.h"
#include "support/fake_shell.h"
#include "support/pulse_server.h"
#include "support/temp_home.h"
#include "system_audio/system_audio_capture.h"
#include "tone_fixtures.h"

namespace kestova::system_audio {
namespace {

using namespace std::chrono_literals;
using testing::FakeShell;
using testing::frequency;
using testing::Playing;
using testing::sox_wav;

// Two sinks that share a name ignoring case, and one at another rate.
constexpr char kSinks[] = R"(
load-module module-null-sink sink_name=speakers rate=48000 sink_properties="device.description='Speakers (Test Audio)'"
load-module module-null-sink sink_name=hdmi rate=44100 sink_properties="device.description='HDMI Output'"
load-module module-null-sink sink_name=hdmi_2 rate=48000 sink_properties="device.description='HDMI output'"
set-default-sink speakers
)";

std::vector<Json> payloads(const FakeShell::EventList& events, std::string_view name) {
  std::vector<Json> out;
  for (const auto& [event, payload] : events) {
    if (event == name) out.push_back(payload);
  }
  return out;
}

// Joins the blocks into one signal in the order they arrived, so that a tone can be measured
// across block borders.
std::vector<float> samples_of(const std::vector<Json>& blocks) {
  std::vector<float> out;
  for (const Json& block : blocks) {
    for (const Json& sample : block["samples"]) out.push_back(sample.get<float>());
  }
  return out;
}

// Runs captures against a live server with the sinks above. The shell is filled while a capture
// runs, so tests wait for a condition on its events before they go on.
class SystemAudioOnServer : public ::testing::Test {
 protected:
  std::vector<Json> events(std::string_view name) { return payloads(shell.events_so_far(), name); }

  // Counts blocks since the test began, including those of an earlier capture.
  bool wait_for_blocks(std::size_t n) {
    return shell.wait_for_events(
        [&](const auto& all) { return payloads(all, audio::kSystemAudioPcmEvent).size() >= n; });
  }

  // Picks errors out by their reason, because the "running" status of a start travels under the
  // same event name.
  static std::size_t stream_errors(const FakeShell::EventList& all) {
    std::size_t n = 0;
    for (const Json& status : payloads(all, audio::kCaptureStatusEvent)) n += status["reason"] == "native-stream-error";
    return n;
  }

  testing::TempHome home;
  testing::PulseServer server{kSinks};
  FakeShell shell;
  // No host is passed in. The server member is built earlier, so PULSE_SERVER already names the
  // private daemon when the app is made.
  AppContext app{shell};
};

struct Tone {
  const char* name;
  std::optional<std::string> device;  // the capture's choice
  const char* sink;                   // where the tone plays
  std::uint32_t rate;                 // the sink's rate
};

class SystemAudioTone : public SystemAudioOnServer, public ::testing::WithParamInterface<Tone> {};

TEST_P(SystemAudioTone, IsHeardAt440HzAtTheSinksRate) {
  const auto wav = sox_wav(server.folder(), "sine", "3 sine 440 vol 0.5");
  ASSERT_TRUE(start_system_audio_capture(app, {GetParam().device, 5}));
  {
    Playing tone(wav, GetParam().sink);
    // About two seconds of sound: 96000 / 2048 gives 46 blocks at 48000 Hz, and 88200 / 2048 gives
    // 43 at 44100 Hz. The 3 s file leaves room for the player to start.
    ASSERT_TRUE(wait_for_blocks(GetParam().rate * 2 / 2048));
  }
  stop_system_audio_capture(app);
  const auto blocks = events(audio::kSystemAudioPcmEvent);
  for (const Json& block : blocks) {
    ASSERT_EQ(block["sample_rate"], GetParam().rate);
    ASSERT_EQ(block["capture_generation"], 5);
  }
  // The tolerance of 2 % is 8.8 Hz. Samples taken at one rate but labelled with the other would be
  // off by about 9 % and fail.
  EXPECT_NEAR(frequency(samples_of(blocks), GetParam().rate), 440.0, 440.0 * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Sinks, SystemAudioTone,
                         ::testing::Values(Tone{"default_sink", std::nullopt, "speakers", 48000},
                                           Tone{"by_id_at_44100", "hdmi", "hdmi", 44100},
                                           Tone{"by_name", "speakers (test AUDIO)", "speakers", 48000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemAudioOnServer, ALeftOnlyStereoSignalIsHalfAsLoudInMono) {
  // A square wave of 0.001 Hz keeps its level for 500 s, so these 2 s are constant; remix puts it
  // on the left channel and silence on the right.
  const auto wav = sox_wav(server.folder(), "left", "2 square 0.001 remix 1 0");
  ASSERT_TRUE(start_system_audio_capture(app, {}));
  {
    Playing left(wav, "speakers");
    ASSERT_TRUE(shell.wait_for_events([](const auto& all) {
      const auto samples = samples_of(payloads(all, audio::kSystemAudioPcmEvent));
      // Samples near 0.5 are counted because silence comes first, before the player starts. 3 *
      // 2048 samples are 0.128 s at 48000 Hz.
      return std::ranges::count_if(samples, [](float s) { return std::abs(s - 0.5f) < 0.001f; }) >= 3 * 2048;
    }));
  }
  stop_system_audio_capture(app);
  const auto samples = samples_of(events(audio::kSystemAudioPcmEvent));
  // Values between 0 and 0.5 may occur where the sound sets in, but nothing may be louder than
  // half.
  EXPECT_TRUE(std::ranges::all_of(samples, [](float s) { return s < 0.501f && s > -0.001f; }));
}

TEST_F(SystemAudioOnServer, NamesThatAreAmbiguousOrUnknownAreRefused) {
  EXPECT_EQ(start_system_audio_capture(app, {"hdmi OUTPUT"}).error(),
            "Output device is ambiguous; choose system default.");
  EXPECT_EQ(start_system_audio_capture(app, {"Headphones"}).error(), "Output device not found.");
  EXPECT_TRUE(shell.events_so_far().empty());
}

TEST_F(SystemAudioOnServer, AnotherSinksSoundIsNotHeard) {
  const auto wav = sox_wav(server.folder(), "sine", "2 sine 440 vol 0.5");
  ASSERT_TRUE(start_system_audio_capture(app, {"speakers"}));
  {
    Playing elsewhere(wav, "hdmi_2");
    // 30 blocks are 1.28 s at 48000 Hz. They arrive although nothing plays into "speakers", since
    // an idle null sink still delivers silence to the capture.
    ASSERT_TRUE(wait_for_blocks(30));
  }
  stop_system_audio_capture(app);
  const auto samples = samples_of(events(audio::kSystemAudioPcmEvent));
  EXPECT_TRUE(std::ranges::all_of(samples, [](float s) { return std::abs(s) < 1e-4f; }));
}

TEST_F(SystemAudioOnServer, NoEventFollowsAStop) {
  ASSERT_TRUE(start_system_audio_capture(app, {std::nullopt, 9}));
  ASSERT_TRUE(wait_for_blocks(2));
  stop_system_audio_capture(app);
  const std::size_t after_stop = shell.events_so_far().size();
  // The server itself lists no recording stream any more, so the stop has closed it there too.
  EXPECT_EQ(server.pactl("list short source-outputs"), "");
  // A block lasts about 43 ms at 48000 Hz, so a capture still running would send several in this
  // time.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(shell.events_so_far().size(), after_stop);
}

TEST_F(SystemAudioOnServer, ASinkRemovedMidCaptureIsOneStreamErrorAndAnotherSinkStillWorks) {
  // pactl prints the index of the module it loaded, which is needed to unload that same module
  // later.
  const std::string module = server.pactl("load-module module-null-sink sink_name=usb_headset rate=48000");
  ASSERT_TRUE(start_system_audio_capture(app, {"usb_headset", 3}));
  ASSERT_TRUE(wait_for_blocks(1));
  server.pactl("unload-module " + module);
  ASSERT_TRUE(shell.wait_for_events([](const auto& all) { return stream_errors(all) >= 1; }));
  // Time for a second report to show up; the wait above ends at the first one.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(stream_errors(shell.events_so_far()), 1u);
  const Json error = events(audio::kCaptureStatusEvent).back();
  EXPECT_EQ(error["capture_generation"], 3);
  EXPECT_EQ(error["state"], "failed");
  EXPECT_TRUE(error["message"].get<std::string>().starts_with("PulseAudio loopback stream error: ")) << error;

  // There is no stop in between: the new start has to clear away the failed capture itself.
  ASSERT_TRUE(start_system_audio_capture(app, {"hdmi", 4}));
  ASSERT_TRUE(shell.wait_for_events([](const auto& all) {
    const auto blocks = payloads(all, audio::kSystemAudioPcmEvent);
    // Blocks of the first capture are still in the list with generation 3, so the latest must
    // carry 4 to prove that the new sink is heard.
    return !blocks.empty() && blocks.back()["capture_generation"] == 4;
  }));
  stop_system_audio_capture(app);
}

TEST_F(SystemAudioOnServer, AServerGoneMidCaptureIsOneStreamError) {
  ASSERT_TRUE(start_system_audio_capture(app, {}));
  ASSERT_TRUE(wait_for_blocks(1));
  // A killed daemon says no goodbye, so the capture has to notice the lost connection and report
  // it once.
  server.kill();
  ASSERT_TRUE(shell.wait_for_events([](const auto& all) { return stream_errors(all) >= 1; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(stream_errors(shell.events_so_far()), 1u);
  stop_system_audio_capture(app);
  server.start();
  // The same app must be able to connect afresh after the loss, once the daemon is back.
  EXPECT_TRUE(start_system_audio_capture(app, {}));
  stop_system_audio_capture(app);
}

}  // namespace
}  // namespace kestova::system_audio
