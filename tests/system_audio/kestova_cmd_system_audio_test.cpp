// A JSON-lines kestova-cmd session that captures a null sink while a 440 Hz WAV plays into it.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "file_fixtures.h"
#include "kestova_cmd_runner.h"
#include "support/pulse_server.h"
#include "support/temp_home.h"
#include "tone_fixtures.h"

namespace kestova {
namespace {

using namespace std::chrono_literals;
using testing::command_line;

TEST(SystemAudioSession, HearsTheToneWithTheCallersGenerationAndNothingAfterTheStop) {
  testing::TempHome home;
  testing::PulseServer server(
      "load-module module-null-sink sink_name=speakers rate=44100 "
      "sink_properties=\"device.description='Speakers'\"\nset-default-sink speakers\n");
  const auto wav = testing::sox_wav(server.folder(), "sine", "4 sine 440 vol 0.5");
  // The session runs on its own thread because run_kestova_cmd hands over its result at the end,
  // while this thread has to start the tone in the middle. If an assertion below returns early,
  // the future's destructor still waits for the session.
  auto session = std::async(std::launch::async, [&] {
    return testing::run_kestova_cmd(
        home.root(), {},
        command_line("start_system_audio_capture", Json{{"outputDeviceId", "speakers"}, {"captureGeneration", 31}}) +
            R"({"sleepMs":2500})"
            "\n" +
            command_line("stop_system_audio_capture", Json::object()) + R"({"sleepMs":500})" + "\n");
  });
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The first block shows that the capture is running; the silent sink already yields blocks, so
  // the tone need not play yet.
  while (testing::read_bytes(home.root() / "cmd-stdout").find("system-audio-pcm") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no block arrived";
    std::this_thread::sleep_for(20ms);
  }
  std::optional<testing::Playing> tone(std::in_place, wav, "speakers");
  // The 4 s tone outlasts the 2.5 s before the stop, and it is ended after the session, so the
  // sink does not fall silent early.
  const auto run = session.get();
  tone.reset();
  ASSERT_EQ(run.exit_code, 0) << run.error_output;

  std::vector<float> samples;
  bool stopped = false;
  for (const Json& line : run.lines) {
    if (line.value("cmd", "") == "stop_system_audio_capture") {
      EXPECT_TRUE(line["ok"].is_null());
      stopped = true;
    }
    if (line.value("event", "") != "system-audio-pcm") continue;
    // Lines are read in the order they were printed, so a block that comes after the reply to the
    // stop is caught here.
    EXPECT_FALSE(stopped) << "a block after the stop";
    EXPECT_EQ(line["payload"]["sample_rate"], 44100);
    EXPECT_EQ(line["payload"]["capture_generation"], 31);
    for (const Json& sample : line["payload"]["samples"]) samples.push_back(sample.get<float>());
  }
  EXPECT_TRUE(stopped);
  EXPECT_NEAR(testing::frequency(samples, 44100), 440.0, 440.0 * 0.02);
}

}  // namespace
}  // namespace kestova
