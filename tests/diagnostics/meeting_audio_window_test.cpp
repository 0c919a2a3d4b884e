#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "diagnostics/meeting_audio.h"
#include "file_fixtures.h"
#include "support/temp_home.h"
#include "wav_fixtures.h"

namespace kestova::diagnostics {
namespace {
namespace fs = std::filesystem;
using testing::make_wav;

constexpr std::int64_t kSamplesPerMs = 16;

// `ms` milliseconds of samples whose value is the millisecond they belong to, offset by `base`.
std::vector<std::int16_t> counting_samples(std::int64_t ms, std::int16_t base = 0) {
  std::vector<std::int16_t> samples;
  for (std::int64_t i = 0; i < ms * kSamplesPerMs; ++i)
    samples.push_back(static_cast<std::int16_t>(base + i / kSamplesPerMs));
  return samples;
}

std::vector<std::int16_t> samples_of(const std::string& pcm) {
  std::vector<std::int16_t> samples;
  for (std::size_t at = 0; at + 1 < pcm.size(); at += 2) {
    samples.push_back(static_cast<std::int16_t>(testing::get_le(pcm, at, 2)));
  }
  return samples;
}

class MeetingAudioWindowTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path recordings() const { return home.data_home() / "com.kestova.mirelux/meeting-recordings"; }
  void store(std::string_view name, const std::string& bytes) const {
    testing::write_bytes(recordings() / name, bytes);
  }

  testing::TempHome home;
};

TEST_F(MeetingAudioWindowTest, ReadsTheAskedMillisecondsOfTheTrack) {
  store("m1/mic.wav", make_wav(counting_samples(3000)));
  auto window = read_meeting_audio_window("m1", "mic", 1200, 500);
  ASSERT_TRUE(window) << window.error();
  EXPECT_EQ(window->start_ms, 1200u);
  EXPECT_EQ(window->samples, 500u * kSamplesPerMs);
  EXPECT_EQ(window->track_ms, 3000u);
  EXPECT_FALSE(window->damaged);
  const auto samples = samples_of(window->pcm);
  ASSERT_EQ(samples.size(), 500u * kSamplesPerMs);
  EXPECT_EQ(samples.front(), 1200);
  EXPECT_EQ(samples.back(), 1699);
}

TEST_F(MeetingAudioWindowTest, AWindowOverTheEndAnswersTheRest) {
  store("m1/system.wav", make_wav(counting_samples(1000)));
  auto window = read_meeting_audio_window(" m1 ", " system ", 800, 5000);
  ASSERT_TRUE(window) << window.error();
  EXPECT_EQ(window->samples, 200u * kSamplesPerMs);
  EXPECT_EQ(samples_of(window->pcm).back(), 999);
}

TEST_F(MeetingAudioWindowTest, StretchesSavedLaterAreReadWhereTheSaveSaidTheyBegin) {
  auto first = save_meeting_audio("m1", "mic", testing::encode_base64(make_wav(counting_samples(700))));
  auto second = save_meeting_audio("m1", "mic", testing::encode_base64(make_wav(counting_samples(300, 5000))));
  ASSERT_TRUE(first && second);
  const std::uint64_t second_ms = second->start_sample / kSamplesPerMs;
  EXPECT_EQ(second_ms, 700u);
  auto window = read_meeting_audio_window("m1", "mic", second_ms, 10);
  ASSERT_TRUE(window) << window.error();
  EXPECT_EQ(samples_of(window->pcm).front(), 5000);
}

// A file cut off or a save cut short: what is there plays, and the answer says the file is damaged.
struct DamageCase {
  const char* name;
  std::string stored;
  std::uint64_t track_ms;
};

class MeetingAudioDamage : public MeetingAudioWindowTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(MeetingAudioDamage, PlaysWhatIsValidAndSaysSo) {
  store("m1/mic.wav", GetParam().stored);
  auto window = read_meeting_audio_window("m1", "mic", 0, 5000);
  ASSERT_TRUE(window) << window.error();
  EXPECT_TRUE(window->damaged);
  EXPECT_EQ(window->track_ms, GetParam().track_ms);
  const auto samples = samples_of(window->pcm);
  ASSERT_EQ(samples.size(), window->samples);
  EXPECT_EQ(samples.size(), GetParam().track_ms * kSamplesPerMs);
  EXPECT_EQ(samples.back(), static_cast<std::int16_t>(GetParam().track_ms - 1));
}

const std::string kTwoSeconds = make_wav(counting_samples(2000));

INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingAudioDamage,
    ::testing::Values(
        // The header still says two seconds; the file ends after one and a half and half a sample.
        DamageCase{"cut_off", kTwoSeconds.substr(0, 44 + 1500 * kSamplesPerMs * 2 + 1), 1500},
        // Samples after the sizes the header gives: a save cut before it wrote the header.
        DamageCase{"header_behind", make_wav(counting_samples(1000)) + make_wav(counting_samples(500, 1000)).substr(44),
                   1500}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  const char* meeting;
  const char* track;
  std::uint64_t start_ms;
  std::uint64_t length_ms;
  const char* error;
};

class MeetingAudioWindowRefusals : public MeetingAudioWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MeetingAudioWindowRefusals, NameTheProblem) {
  store("m1/mic.wav", make_wav(counting_samples(1000)));
  store("m1/notes.wav", "not a recording");
  store("m1/stereo.wav", make_wav(counting_samples(100), testing::WavFormat{16'000, 2}));
  const auto& c = GetParam();
  EXPECT_EQ(read_meeting_audio_window(c.meeting, c.track, c.start_ms, c.length_ms),
            std::unexpected(std::string(c.error)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingAudioWindowRefusals,
    ::testing::Values(
        RefusalCase{"parent_folder", "../m1", "mic", 0, 10, "Invalid meeting_id for local audio path."},
        RefusalCase{"slash_in_track", "m1", "../m1/mic", 0, 10, "Invalid track for local audio path."},
        RefusalCase{"track_with_extension", "m1", "mic.wav", 0, 10, "Invalid track for local audio path."},
        RefusalCase{"blank_meeting", " ", "mic", 0, 10, "meeting_id and track are required."},
        RefusalCase{"unknown_meeting", "m2", "mic", 0, 10, "No local audio for this meeting and track."},
        RefusalCase{"unknown_track", "m1", "system", 0, 10, "No local audio for this meeting and track."},
        RefusalCase{"empty_window", "m1", "mic", 0, 0, "The audio window must be 1 to 5000 ms long."},
        RefusalCase{"window_too_long", "m1", "mic", 0, 5001, "The audio window must be 1 to 5000 ms long."},
        RefusalCase{"start_at_the_end", "m1", "mic", 1000, 10,
                    "The audio window starts after the end of the recording (1000 ms)."},
        RefusalCase{"start_far_beyond", "m1", "mic", UINT64_MAX, 10,
                    "The audio window starts after the end of the recording (1000 ms)."},
        RefusalCase{"not_a_recording", "m1", "notes", 0, 10,
                    "Local audio file is damaged: it is not a 16 kHz mono 16-bit recording."},
        RefusalCase{"another_format", "m1", "stereo", 0, 10,
                    "Local audio file is damaged: it is not a 16 kHz mono 16-bit recording."}),
    [](const auto& info) { return std::string(info.param.name); });

// Links are not followed, neither in place of the file nor of the meeting's folder.
TEST_F(MeetingAudioWindowTest, LinksAreRefused) {
  const fs::path elsewhere = home.root() / "elsewhere";
  testing::write_bytes(elsewhere / "mic.wav", make_wav(counting_samples(100)));
  fs::create_directories(recordings() / "m1");
  fs::create_symlink(elsewhere / "mic.wav", recordings() / "m1/mic.wav");
  fs::create_directory_symlink(elsewhere, recordings() / "m2");
  for (const char* meeting : {"m1", "m2"}) {
    EXPECT_EQ(read_meeting_audio_window(meeting, "mic", 0, 10),
              std::unexpected(std::string("Local audio is a link; links are not followed.")))
        << meeting;
  }
}

}  // namespace
}  // namespace kestova::diagnostics
