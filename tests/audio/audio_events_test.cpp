/*
 * Pins the exact JSON text of the audio events: level, status and PCM payloads. Comparing text
 * rather than parsed values makes number formatting and field order part of the check.
 */
#include "audio/audio_events.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestova::audio {
namespace {

// 0.4f widened to double would print as 0.4000000059604645, so the payload has to keep the float's
// short form. JSON has no NaN or infinity, hence null.
TEST(AudioEvents, LevelIsTheFloatsShortestFormAndNullWhenNotFinite) {
  EXPECT_EQ(level_payload(kMicrophoneSource, 0.4f).dump(), R"({"source":"microphone","level":0.4})");
  EXPECT_EQ(level_payload(kSystemSource, 1.0f).dump(), R"({"source":"system","level":1.0})");
  EXPECT_EQ(level_payload(kMicrophoneSource, std::numeric_limits<float>::quiet_NaN()).dump(),
            R"({"source":"microphone","level":null})");
  EXPECT_EQ(level_payload(kMicrophoneSource, std::numeric_limits<float>::infinity()).dump(),
            R"({"source":"microphone","level":null})");
}

TEST(AudioEvents, StatusShapesKeepTheirFieldOrder) {
  EXPECT_EQ(short_status_payload(kMicrophoneSource, "Listening on microphone").dump(),
            R"({"source":"microphone","message":"Listening on microphone"})");
  EXPECT_EQ(
      long_status_payload(kSystemSource, {"Listening on system", 7, "running", "started"}).dump(),
      R"({"source":"system","message":"Listening on system","capture_generation":7,"state":"running","reason":"started"})");
  // An absent generation is written as null; its key stays in place.
  EXPECT_EQ(
      long_status_payload(kSystemSource, {"gone", std::nullopt, "failed", "native-stream-error"}).dump(),
      R"({"source":"system","message":"gone","capture_generation":null,"state":"failed","reason":"native-stream-error"})");
}

// The generation here is the largest unsigned 64-bit value, which neither a signed integer nor a
// double could hold exactly. No samples give an empty array, not null.
TEST(AudioEvents, PcmCarriesSamplesRateAndGeneration) {
  EXPECT_EQ(sample_event_json(pcm_event({0.5f, -0.1f}, 48000, 18446744073709551615ull)),
            R"({"samples":[0.5,-0.1],"sample_rate":48000,"capture_generation":18446744073709551615})");
  EXPECT_EQ(sample_event_json(pcm_event({}, 44100, std::nullopt)),
            R"({"samples":[],"sample_rate":44100,"capture_generation":null})");
}

}  // namespace
}  // namespace kestova::audio
