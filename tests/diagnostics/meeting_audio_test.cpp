#include "diagnostics/meeting_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "file_fixtures.h"
#include "support/temp_home.h"
#include "wav_fixtures.h"

namespace kestova::diagnostics {
namespace {
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::encode_base64;
using testing::make_wav;
using testing::read_bytes;
using ::testing::StartsWith;
using testing::WavFormat;

class MeetingAudioTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path recordings() const { return home.data_home() / "com.kestova.mirelux/meeting-recordings"; }

  // Saves `body` and expects success.
  SavedAudio save(std::string_view meeting, std::string_view track, const std::string& body) {
    auto saved = save_meeting_audio(meeting, track, encode_base64(body));
    EXPECT_TRUE(saved) << saved.error();
    return saved ? *saved : SavedAudio{};
  }

  testing::TempHome home;
};

TEST_F(MeetingAudioTest, RecordingsFolderIsReportedButNotCreated) {
  EXPECT_EQ(meeting_recordings_dir(), recordings());
  EXPECT_FALSE(fs::exists(recordings()));

  ::setenv("HOME", "", 1);
  ::unsetenv("XDG_DATA_HOME");
  auto dir = meeting_recordings_dir();
  ASSERT_FALSE(dir);
  EXPECT_THAT(dir.error(), StartsWith("Could not resolve app data directory: "));
}

struct PathCase {
  const char* name;
  const char* meeting;
  const char* track;
  std::string outcome;  // the file below the recordings folder, or the error
};

class MeetingAudioPaths : public MeetingAudioTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(MeetingAudioPaths, KeepIdsOutOfPathSyntax) {
  const std::string wav = make_wav({1, 2});
  auto saved = save_meeting_audio(GetParam().meeting, GetParam().track, encode_base64(wav));
  if (GetParam().outcome.ends_with(".wav")) {
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->path, recordings() / GetParam().outcome);
    EXPECT_EQ(saved->size_bytes, wav.size());
    EXPECT_EQ(read_bytes(saved->path), wav);
  } else {
    EXPECT_EQ(saved, std::unexpected(GetParam().outcome));
    EXPECT_FALSE(fs::exists(recordings()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingAudioPaths,
    ::testing::Values(PathCase{"plain", "123", "mic", "123/mic.wav"},
                      PathCase{"trimmed", "  123\t", " system ", "123/system.wav"},
                      PathCase{"letters_digits_dash_underscore", "aB-9_z", "mic", "aB-9_z/mic.wav"},
                      PathCase{"parent_folder", "../x", "mic", "Invalid meeting_id for local audio path."},
                      PathCase{"inner_space", "a b", "mic", "Invalid meeting_id for local audio path."},
                      PathCase{"slash", "a/b", "mic", "Invalid meeting_id for local audio path."},
                      PathCase{"non_ascii", "会议", "mic", "Invalid meeting_id for local audio path."},
                      PathCase{"track_with_dot", "123", "mic.wav", "Invalid track for local audio path."},
                      PathCase{"track_parent_folder", "123", "..", "Invalid track for local audio path."},
                      PathCase{"empty_meeting", "", "mic", "meeting_id and track are required."},
                      PathCase{"blank_track", "123", "   ", "meeting_id and track are required."}),
    [](const auto& info) { return std::string(info.param.name); });

struct BodyCase {
  const char* name;
  const char* body_base64;
  const char* error;
};

class MeetingAudioBodies : public MeetingAudioTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(MeetingAudioBodies, AreRefusedBeforeAnythingIsWritten) {
  EXPECT_EQ(save_meeting_audio("123", "mic", GetParam().body_base64), std::unexpected(std::string(GetParam().error)));
  EXPECT_FALSE(fs::exists(recordings()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingAudioBodies,
    ::testing::Values(BodyCase{"empty", "", "Audio body is empty."},
                      BodyCase{"not_base64", "UklG RkY=", "Invalid base64 audio body: invalid symbol 32 at offset 4"},
                      BodyCase{"bad_padding", "UkY=A", "Invalid base64 audio body: invalid symbol 61 at offset 3"},
                      BodyCase{"short_padding", "QQ=", "Invalid base64 audio body: invalid padding"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingAudioTest, LaterStretchesAreAddedToTheRecording) {
  const std::string list_chunk = std::string("LIST\x02\0\0\0", 8) + "ab";
  save("123", "mic", make_wav({1, 2, 3}, {}, list_chunk));
  const SavedAudio second = save("123", "mic", make_wav({4, 5}));
  const SavedAudio third = save("123", "mic", make_wav({-6}));

  EXPECT_EQ(second.path, recordings() / "123/mic.wav");
  EXPECT_EQ(third.path, second.path);
  EXPECT_EQ(third.size_bytes, make_wav({-6}).size());
  const std::string stored = read_bytes(second.path);
  const auto wav = testing::read_back_wav(stored);
  EXPECT_EQ(wav.riff_id, "RIFF");
  EXPECT_EQ(wav.data_id, "data");
  EXPECT_EQ(wav.riff_size, stored.size() - 8);
  EXPECT_EQ(wav.data_size, stored.size() - 44);
  EXPECT_EQ(wav.sample_rate, 16'000u);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_THAT(wav.samples, ElementsAre(1, 2, 3, 4, 5, -6));
  EXPECT_EQ(testing::entry_names(recordings() / "123"), std::set<std::string>{"mic.wav"});
}

TEST_F(MeetingAudioTest, TracksAndMeetingsKeepTheirOwnRecordings) {
  save("123", "mic", make_wav({1}));
  save("123", "system", make_wav({2}));
  save("456", "mic", make_wav({3}));
  EXPECT_THAT(testing::read_back_wav(read_bytes(recordings() / "123/mic.wav")).samples, ElementsAre(1));
  EXPECT_THAT(testing::read_back_wav(read_bytes(recordings() / "123/system.wav")).samples, ElementsAre(2));
  EXPECT_THAT(testing::read_back_wav(read_bytes(recordings() / "456/mic.wav")).samples, ElementsAre(3));
}

struct OddBodyCase {
  const char* name;
  std::string body;
};

class MeetingAudioOddBodies : public MeetingAudioTest, public ::testing::WithParamInterface<OddBodyCase> {};

TEST_P(MeetingAudioOddBodies, GetFilesOfTheirOwnAndNothingIsLost) {
  const std::string first = make_wav({1, 2});
  save("123", "mic", first);
  const SavedAudio odd = save("123", "mic", GetParam().body);
  const SavedAudio odd_again = save("123", "mic", GetParam().body);
  save("123", "mic", make_wav({3}));

  EXPECT_EQ(odd.path, recordings() / "123/mic-2.wav");
  EXPECT_EQ(odd_again.path, recordings() / "123/mic-3.wav");
  EXPECT_EQ(read_bytes(odd.path), GetParam().body);
  EXPECT_EQ(read_bytes(odd_again.path), GetParam().body);
  EXPECT_THAT(testing::read_back_wav(read_bytes(recordings() / "123/mic.wav")).samples, ElementsAre(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingAudioOddBodies,
                         ::testing::Values(OddBodyCase{"not_a_wav", "plain bytes"},
                                           OddBodyCase{"other_sample_rate", make_wav({7, 8}, WavFormat{48'000, 1})},
                                           OddBodyCase{"stereo", make_wav({7, 8}, WavFormat{16'000, 2})},
                                           OddBodyCase{"cut_short", make_wav({7, 8}).substr(0, 46)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingAudioTest, AStoredFileThatIsNoRecordingIsNeverRewritten) {
  save("123", "mic", "not a recording");
  EXPECT_EQ(save("123", "mic", make_wav({1})).path, recordings() / "123/mic-2.wav");
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), "not a recording");
}

TEST_F(MeetingAudioTest, AFailedWriteLeavesTheEarlierRecordingIntact) {
  const std::string first = make_wav(std::vector<std::int16_t>(2000, 1));
  save("123", "mic", first);
  // One stretch to be added to mic.wav, one for a file of its own: the disk fills up during both.
  const std::string to_append = make_wav(std::vector<std::int16_t>(2000, 2));
  const std::string of_its_own(first.size() + 2000, 'x');
  {
    testing::FileSizeLimit full_disk(first.size() + 1000);
    for (const std::string& body : {to_append, of_its_own}) {
      auto saved = save_meeting_audio("123", "mic", encode_base64(body));
      ASSERT_FALSE(saved);
      EXPECT_THAT(saved.error(), StartsWith("Failed to write audio file: "));
    }
  }
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), first);
  EXPECT_EQ(testing::entry_names(recordings() / "123"), std::set<std::string>{"mic.wav"});
}

TEST_F(MeetingAudioTest, AFileWhereTheMeetingFolderBelongsIsReported) {
  testing::write_bytes(recordings() / "123", "in the way");
  auto saved = save_meeting_audio("123", "mic", encode_base64(make_wav({1})));
  ASSERT_FALSE(saved);
  EXPECT_THAT(saved.error(), StartsWith("Failed to create recordings dir: "));
}

}  // namespace
}  // namespace kestova::diagnostics
