// When another program's hold on a microphone is announced, from snapshots of the open streams.
#include <gtest/gtest.h>

#include "audio_devices/microphone_use.h"

namespace kestova::audio_devices {
namespace {

using audio_host::CaptureStreamInfo;
using Clock = MicrophoneUseTracker::Clock;
using namespace std::chrono_literals;

CaptureStreamInfo zoom(std::uint32_t id = 7) {
  return CaptureStreamInfo{id, false, false, "Zoom Meeting", "zoom", 4242};
}

// Feeds the tracker one snapshot per step (seconds since the start, the streams, a recording
// held) and returns the applications announced at each step.
struct Step {
  double at;
  std::vector<CaptureStreamInfo> streams;
  bool recording = false;
};

std::vector<std::vector<std::string>> run(const std::vector<Step>& steps) {
  MicrophoneUseTracker tracker;
  const auto start = Clock::now();
  std::vector<std::vector<std::string>> out;
  for (const auto& step : steps) {
    std::vector<std::string> names;
    const auto now = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step.at));
    for (const auto& use : tracker.observe(now, step.streams, step.recording)) names.push_back(use.application);
    out.push_back(names);
  }
  return out;
}

using Announced = std::vector<std::vector<std::string>>;

TEST(MicrophoneUseTracker, AnnouncesAProgramOnceItHeldTheMicrophoneLongEnough) {
  EXPECT_EQ(run({{0, {zoom()}}, {4.9, {zoom()}}, {5, {zoom()}}, {30, {zoom()}}}),
            (Announced{{}, {}, {"Zoom Meeting"}, {}}));
}

TEST(MicrophoneUseTracker, StreamsThatAreNoCallAreNeverAnnounced) {
  CaptureStreamInfo monitor = zoom();
  monitor.from_monitor = true;
  CaptureStreamInfo paused = zoom();
  paused.paused = true;
  for (const auto& stream : {monitor, paused}) {
    EXPECT_EQ(run({{0, {stream}}, {6, {stream}}, {60, {stream}}}), (Announced{{}, {}, {}}));
  }
}

TEST(MicrophoneUseTracker, ACallThatBeganDuringARecordingIsNotAnnouncedWhenItEnds) {
  EXPECT_EQ(run({{0, {zoom()}, true}, {6, {zoom()}, true}, {7, {zoom()}, false}, {20, {zoom()}, false}}),
            (Announced{{}, {}, {}, {}}));
}

TEST(MicrophoneUseTracker, OneProgramWithSeveralStreamsIsOneCall) {
  EXPECT_EQ(run({{0, {zoom(1), zoom(2)}}, {5, {zoom(1), zoom(2)}}, {6, {zoom(2), zoom(3)}}}),
            (Announced{{}, {"Zoom Meeting"}, {}}));
}

TEST(MicrophoneUseTracker, AStreamReopenedWithinTheGraceIsTheSameCallAndLaterOnesANewOne) {
  EXPECT_EQ(run({{0, {zoom(1)}},
                 {5, {zoom(1)}},
                 {6, {}},
                 {9, {zoom(2)}},
                 {15, {zoom(2)}},
                 {16, {}},
                 {30, {}},
                 {31, {zoom(3)}},
                 {36, {zoom(3)}}}),
            (Announced{{}, {"Zoom Meeting"}, {}, {}, {}, {}, {}, {}, {"Zoom Meeting"}}));
}

TEST(MicrophoneUseTracker, NamesTheProgramByWhatTheStreamSays) {
  MicrophoneUseTracker tracker;
  const auto start = Clock::now();
  const std::vector<CaptureStreamInfo> streams{
      {1, false, false, std::nullopt, "discord", std::nullopt},
      {2, false, false, std::nullopt, std::nullopt, std::nullopt},
  };
  (void)tracker.observe(start, streams, false);
  const auto uses = tracker.observe(start + 5s, streams, false);
  ASSERT_EQ(uses.size(), 2U);
  EXPECT_EQ(uses[0].application, "discord");
  EXPECT_EQ(uses[0].binary, "discord");
  EXPECT_EQ(uses[1].application, "");
  EXPECT_EQ(uses[1].binary, "");
}

TEST(MicrophoneUseTracker, TellsWhenTheNextProgramIsDue) {
  MicrophoneUseTracker tracker;
  const auto start = Clock::now();
  EXPECT_FALSE(tracker.next_due());
  (void)tracker.observe(start, {zoom()}, false);
  EXPECT_EQ(tracker.next_due(), start + kMicrophoneUseHold);
  (void)tracker.observe(start + 5s, {zoom()}, false);
  EXPECT_FALSE(tracker.next_due());
  (void)tracker.observe(start + 6s, {}, false);
  EXPECT_EQ(tracker.next_due(), start + 6s + kMicrophoneUseGrace);
}

}  // namespace
}  // namespace kestova::audio_devices
