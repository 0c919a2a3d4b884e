// The audio commands and events through kestova-cmd against a private PulseAudio server.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "file_fixtures.h"
#include "kestova_cmd_runner.h"
#include "support/pulse_server.h"
#include "support/temp_home.h"
#include "support/test_sound_devices.h"

namespace kestova {
namespace {

using namespace std::chrono_literals;
using testing::command_line;
using testing::run_kestova_cmd;

// Each test gets its own home and its own server, so a default changed in one test cannot leak
// into another.
class AudioCommands : public ::testing::Test {
 protected:
  testing::TempHome home;
  testing::PulseServer server{testing::kTestDevicesScript};
};

TEST_F(AudioCommands, ListAndDefaults) {
  const auto list = run_kestova_cmd(home.root(), {"list_audio_devices", "{}"});
  ASSERT_EQ(list.exit_code, 0) << list.error_output;
  const Json devices = list.lines.at(0).at("ok").at("devices");
  // An ASSERT, since the indexes 0 and 3 below need all four entries.
  ASSERT_EQ(devices.size(), 4u);
  // Comparing the dumped text fixes the order of the keys as well as their values.
  EXPECT_EQ(devices[0].dump(),
            R"j({"id":"mic","label":"Microphone","detail":"Speak 750","friendlyName":"Microphone (Speak 750)",)j"
            R"j("direction":"input","isDefault":true,"usbVendorId":"0b0e","usbProductId":"0422"})j");
  EXPECT_EQ(devices[3].dump(),
            R"({"id":"speak750","label":"Speak 750","detail":null,"friendlyName":"Speak 750","direction":"output",)"
            R"("isDefault":false,"usbVendorId":"0b0e","usbProductId":"0422"})");

  // The command is given without an argument text here, while the call above passes an empty
  // object; both forms have to work.
  const auto defaults = run_kestova_cmd(home.root(), {"get_default_audio_devices"});
  EXPECT_EQ(
      defaults.lines.at(0).dump(),
      R"({"cmd":"get_default_audio_devices","ok":{"input":{"id":"mic","label":"Microphone","detail":"Speak 750"},)"
      R"("output":{"id":"speakers","label":"Speakers","detail":"Test Audio"}}})");
}

TEST_F(AudioCommands, WithoutAServerTheCommandsAnswerAtOnce) {
  server.kill();
  const auto run = run_kestova_cmd(home.root(), {},
                                   command_line("list_audio_devices", Json::object()) +
                                       command_line("get_default_audio_devices", Json::object()) +
                                       command_line("start_microphone_capture", Json::object()) +
                                       command_line("stop_microphone_capture", Json::object()));
  // One failed command is enough for exit code 1, though the other three succeed. The failure does
  // not end the run: the stop after it is still carried out and answers ok with nothing to stop.
  EXPECT_EQ(run.exit_code, 1);
  ASSERT_EQ(run.lines.size(), 4u) << run.error_output;
  EXPECT_EQ(run.lines[0].dump(), R"({"cmd":"list_audio_devices","ok":{"devices":[]}})");
  EXPECT_EQ(run.lines[1].dump(), R"({"cmd":"get_default_audio_devices","ok":{"input":null,"output":null}})");
  EXPECT_EQ(run.lines[2].dump(), R"({"cmd":"start_microphone_capture","err":"No microphone input device found."})");
  EXPECT_EQ(run.lines[3].dump(), R"({"cmd":"stop_microphone_capture","ok":null})");
}

// A session: the microphone meter runs while the test feeds the microphone and moves the default
// output; the session shows the levels and exactly one default change.
TEST_F(AudioCommands, SessionShowsLevelsAndADefaultChange) {
  // run_kestova_cmd returns only when the session is over, so it runs on a thread of its own. The
  // sleep between start and stop is the time the test has for its changes. If the test gives up
  // early, the destructor of the future still waits for the run, so home and server outlive it.
  auto session = std::async(std::launch::async, [this] {
    return run_kestova_cmd(home.root(), {},
                           command_line("start_microphone_capture", Json::object()) +
                               R"({"sleepMs":3000})"
                               "\n" +
                               command_line("stop_microphone_capture", Json::object()));
  });
  // The output file is read while the session is still writing it. Sound and the new default may
  // come only once the capture listens, otherwise the session could miss them.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (testing::read_bytes(home.root() / "cmd-stdout").find("Listening on microphone") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the capture never listened";
    std::this_thread::sleep_for(20ms);
  }
  // The samples of 1638 are about 0.05 of the 16-bit full scale of 32768. The meter reports this
  // as about 0.4, which is the level expected below.
  testing::write_to_pipe(server.folder() / "mic.fifo", testing::s16_stereo(0.2, 1638, 1638));
  server.pactl("set-default-sink speak750");
  const auto run = session.get();
  ASSERT_EQ(run.exit_code, 0) << run.error_output;

  std::vector<Json> statuses, changes;
  std::size_t levels = 0;
  for (const Json& line : run.lines) {
    // Answers to commands have no event key, so they yield an empty string here and match none of
    // the names. The payload is read only after a name has matched.
    const std::string event = line.value("event", "");
    if (event == "audio-capture-status") statuses.push_back(line["payload"]["message"]);
    if (event == "default-audio-devices-changed") changes.push_back(line["payload"]);
    if (event == "audio-level") {
      ++levels;
      EXPECT_EQ(line["payload"]["source"], "microphone");
      EXPECT_NEAR(line["payload"]["level"].get<double>(), 0.4, 0.002);
    }
  }
  // The complete list is compared, so a stream error or a repeated status would fail the test.
  EXPECT_EQ(statuses, (std::vector<Json>{"Microphone ready: Microphone (Speak 750)", "Listening on microphone"}));
  // The number of level events depends on timing, so only a lower bound is checked.
  EXPECT_GE(levels, 3u);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]["output"].dump(), R"({"id":"speak750","label":"Speak 750","detail":null})");
  // The answer to the stop has to be the last line: no level or status may follow it.
  EXPECT_EQ(run.lines.back().dump(), R"({"cmd":"stop_microphone_capture","ok":null})");
}

}  // namespace
}  // namespace kestova
