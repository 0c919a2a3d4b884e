// The device catalogue, the default-device watcher and a sound server that goes away, through a
// real PulseAudio server.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "audio/audio_events.h"
#include "audio/microphone_capture.h"
#include "audio_devices/device_catalogue.h"
#include "audio_devices/microphone_use.h"
#include "support/fake_shell.h"
#include "support/pulse_server.h"
#include "support/temp_home.h"
#include "support/test_sound_devices.h"

namespace kestova::audio_devices {
namespace {

using testing::FakeShell;
using namespace std::chrono_literals;

// These summaries hold just id, label and detail, the shape default_devices_json gives for each
// direction. The full device list adds friendlyName, direction and isDefault.
const Json kMicSummary = Json::parse(R"({"id":"mic","label":"Microphone","detail":"Speak 750"})");
const Json kSpeakersSummary = Json::parse(R"({"id":"speakers","label":"Speakers","detail":"Test Audio"})");
const Json kSpeak750Summary = Json::parse(R"({"id":"speak750","label":"Speak 750","detail":null})");

// Keeps the payloads in the order of arrival, so back() is the newest state the watcher announced.
// Other events, such as the capture status, are skipped.
std::vector<Json> changes(const FakeShell::EventList& events) {
  std::vector<Json> out;
  for (const auto& [event, payload] : events) {
    if (event == audio::kDefaultDevicesChangedEvent) out.push_back(payload);
  }
  return out;
}

// The declaration order matters: the temporary home and the server exist before app, and app is
// destroyed first, while the shell it was given and the server are still there.
class DevicesOnServer : public ::testing::Test {
 protected:
  testing::TempHome home;
  testing::PulseServer server{testing::kTestDevicesScript};
  FakeShell shell;
  AppContext app{shell};
};

// A device without a detail has an explicit null and its label alone as friendlyName, while a
// device without USB ids lacks those keys altogether. The headset appears twice, once for each
// direction, under the ids mic and speak750.
TEST_F(DevicesOnServer, ListsSourcesThenSinksWithoutMonitors) {
  EXPECT_EQ(device_list_json(app.audio), Json::parse(R"json({"devices":[
    {"id":"mic","label":"Microphone","detail":"Speak 750","friendlyName":"Microphone (Speak 750)","direction":"input",
     "isDefault":true,"usbVendorId":"0b0e","usbProductId":"0422"},
    {"id":"line_in","label":"Line In","detail":null,"friendlyName":"Line In","direction":"input","isDefault":false},
    {"id":"speakers","label":"Speakers","detail":"Test Audio","friendlyName":"Speakers (Test Audio)",
     "direction":"output","isDefault":true},
    {"id":"speak750","label":"Speak 750","detail":null,"friendlyName":"Speak 750","direction":"output",
     "isDefault":false,"usbVendorId":"0b0e","usbProductId":"0422"}]
})json"));
}

TEST_F(DevicesOnServer, DefaultsFollowTheServer) {
  EXPECT_EQ(default_devices_json(default_devices(app.audio)),
            (Json{{"input", kMicSummary}, {"output", kSpeakersSummary}}));
  // No wait follows the change, so the next call has to answer with the server's present state and
  // not with the one read before.
  server.pactl("set-default-sink speak750");
  EXPECT_EQ(default_devices_json(default_devices(app.audio))["output"], kSpeak750Summary);
}

// A monitor source carries what a sink plays, so it does not count as a microphone. The real
// inputs mic and line_in still exist, yet neither is taken as a substitute.
TEST_F(DevicesOnServer, AMonitorAsDefaultSourceIsNoInput) {
  server.pactl("set-default-source speakers.monitor");
  EXPECT_TRUE(default_devices_json(default_devices(app.audio))["input"].is_null());
  EXPECT_EQ(audio::start_microphone_capture(app).error(), "No microphone input device found.");
}

TEST_F(DevicesOnServer, WatcherAnnouncesANewDefaultOnce) {
  app.device_watcher.start();
  server.pactl("set-default-sink speak750");
  // The wait ends at the first change; the sleep after it gives a repeated announcement time to
  // show up.
  ASSERT_TRUE(shell.wait_for_events([](const auto& events) { return !changes(events).empty(); }, 3s));
  std::this_thread::sleep_for(1200ms);  // longer than the watcher's check period
  // Comparing the whole list also proves that starting the watcher announces nothing by itself.
  // The payload names both directions although just the output changed.
  EXPECT_EQ(changes(shell.events_so_far()),
            (std::vector<Json>{{{"input", kMicSummary}, {"output", kSpeak750Summary}}}));
}

// Each of these calls makes the server report activity without changing which devices are the
// defaults: the same sink set again, a new volume and an additional sink.
TEST_F(DevicesOnServer, WatcherIsQuietWhileTheDefaultsStayTheSame) {
  app.device_watcher.start();
  server.pactl("set-default-sink speakers");
  server.pactl("set-sink-volume speakers 50%");
  server.pactl("load-module module-null-sink sink_name=extra");
  std::this_thread::sleep_for(1200ms);
  EXPECT_TRUE(changes(shell.events_so_far()).empty());
}

TEST_F(DevicesOnServer, ALostServerIsANormalEventAndItsReturnToo) {
  app.device_watcher.start();
  ASSERT_TRUE(audio::start_microphone_capture(app));
  const Json listening = audio::short_status_payload(audio::kMicrophoneSource, "Listening on microphone");
  // The second capture sends exactly the same status as the first, so its presence alone proves
  // nothing; a count of 2 shows that the new capture is listening.
  const auto listening_count = [&](const auto& events) {
    return std::ranges::count(events, std::pair<std::string, Json>{std::string(audio::kCaptureStatusEvent), listening});
  };
  ASSERT_TRUE(shell.wait_for_events([&](const auto& events) { return listening_count(events) == 1; }));

  server.kill();
  const Json nothing = Json::parse(R"({"input":null,"output":null})");
  // Only the newest payload is compared, so steps in between, such as one direction vanishing
  // before the other, do not fail the test.
  EXPECT_TRUE(shell.wait_for_events([&](const auto& events) {
    const auto seen = changes(events);
    return !seen.empty() && seen.back() == nothing;
  }));
  // The text after the prefix is left open. The template keyword is needed because event has a
  // deduced type in this generic lambda.
  EXPECT_TRUE(shell.wait_for_events([](const auto& events) {
    return std::ranges::any_of(events, [](const auto& event) {
      return event.first == audio::kCaptureStatusEvent &&
             event.second["message"].template get<std::string>().starts_with("Audio stream error: ");
    });
  }));
  // Without a server the calls still answer: the list is empty, both defaults are null and a new
  // capture reports the same error as a machine without a microphone.
  EXPECT_EQ(device_list_json(app.audio), Json::parse(R"({"devices":[]})"));
  EXPECT_EQ(default_devices_json(default_devices(app.audio)), nothing);
  EXPECT_EQ(audio::start_microphone_capture(app).error(), "No microphone input device found.");

  // app and its watcher are the same objects as before the loss, so they have to connect again by
  // themselves.
  server.start();
  EXPECT_TRUE(shell.wait_for_events([&](const auto& events) {
    const auto seen = changes(events);
    return !seen.empty() && seen.back() == Json{{"input", kMicSummary}, {"output", kSpeakersSummary}};
  }));
  ASSERT_TRUE(audio::start_microphone_capture(app));
  ASSERT_TRUE(shell.wait_for_events([&](const auto& events) { return listening_count(events) == 2; }));
  // A level event proves that sound flows through the new stream, which the status message alone
  // would not show.
  testing::write_to_pipe(server.folder() / "mic.fifo", testing::s16_stereo(0.1, 1638, 1638));
  EXPECT_TRUE(shell.wait_for_events([](const auto& events) {
    return std::ranges::any_of(events, [](const auto& event) { return event.first == audio::kAudioLevelEvent; });
  }));
  audio::stop_microphone_capture(app);
}

TEST_F(DevicesOnServer, AServerThatDoesNotAnswerCostsACallABoundedWait) {
  ASSERT_EQ(device_list_json(app.audio)["devices"].size(), 4u);  // connected
  // The call above has already opened the connection, so the freeze hits a connected client. The
  // frozen server must lead to an empty list, not to a call that hangs.
  server.freeze();
  EXPECT_TRUE(app.audio.devices().empty());
  server.thaw();
  EXPECT_EQ(default_devices_json(default_devices(app.audio)),
            (Json{{"input", kMicSummary}, {"output", kSpeakersSummary}}));
}

// A `parec ARGS` of the test's sound server that records into nothing until destroyed: either a
// child of this test program, or a program of its own that this one did not start.
class Recorder final {
 public:
  static Recorder child(const std::string& args) {
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", ("exec parec " + args + " >/dev/null 2>&1").c_str(), nullptr);
      _exit(127);
    }
    return Recorder(pid, true);
  }
  static Recorder outside(const std::string& args) {
    FILE* out = popen(("setsid sh -c 'parec " + args + " >/dev/null 2>&1 & echo $!'").c_str(), "r");
    int pid = -1;
    if (out) {
      if (std::fscanf(out, "%d", &pid) != 1) pid = -1;
      pclose(out);
    }
    return Recorder(pid, false);
  }
  Recorder(Recorder&& other) noexcept : pid_(std::exchange(other.pid_, -1)), child_(other.child_) {}
  ~Recorder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (child_) waitpid(pid_, nullptr, 0);
  }

 private:
  Recorder(pid_t pid, bool child) : pid_(pid), child_(child) {}
  pid_t pid_;
  bool child_;
};

std::vector<Json> microphone_uses(const FakeShell::EventList& events) {
  std::vector<Json> out;
  for (const auto& [event, payload] : events) {
    if (event == kMicrophoneUseStartedEvent) out.push_back(payload);
  }
  return out;
}

// Waits until the server holds `count` record streams; each stream that opens is a change notice.
bool wait_for_streams(audio_host::AudioHost& host, std::size_t count) {
  std::mutex mutex;
  std::condition_variable changed;
  bool notified = false;
  const auto subscription = host.subscribe_changes([&] {
    std::lock_guard lock(mutex);
    notified = true;
    changed.notify_all();
  });
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (host.capture_streams().size() < count) {
    std::unique_lock lock(mutex);
    if (!changed.wait_until(lock, deadline, [&] { return notified; })) return false;
    notified = false;
  }
  return true;
}

TEST_F(DevicesOnServer, AnnouncesAnotherProgramOnTheMicrophoneButNotThisOneNorAMonitorListener) {
  app.microphone_use_watcher.start();
  const Recorder own = Recorder::child("-d mic --property=application.name=Ours");
  const Recorder listener = Recorder::outside("-d speakers.monitor --property=application.name=Listener");
  ASSERT_TRUE(wait_for_streams(app.audio, 2));

  const Recorder call = Recorder::outside(
      "-d mic --property=application.name=\"Zoom Meeting\" --property=application.process.binary=zoom");
  ASSERT_TRUE(shell.wait_for_events([](const auto& events) { return !microphone_uses(events).empty(); }, 20s));
  // The two earlier streams were held past the hold time before the call was announced.
  EXPECT_EQ(microphone_uses(shell.events_so_far()),
            (std::vector<Json>{{{"application", "Zoom Meeting"}, {"binary", "zoom"}}}));
}

}  // namespace
}  // namespace kestova::audio_devices
