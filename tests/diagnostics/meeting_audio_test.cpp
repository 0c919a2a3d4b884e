#include "diagnostics/meeting_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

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

// Tests reach the stored files through recordings(), which works out the folder from `home` rather
// than asking the code under test.
class MeetingAudioTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path recordings() const { return home.data_home() / "com.kestova.mirelux/meeting-recordings"; }

  // Saves `body` and expects success.
  SavedAudio save(std::string_view meeting, std::string_view track, const std::string& body) {
    auto saved = save_meeting_audio(meeting, track, encode_base64(body));
    // ASSERT_TRUE needs a function that returns void, so a failure is recorded here and the caller
    // goes on with an empty SavedAudio.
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
  // With HOME empty and XDG_DATA_HOME unset there is nothing to build the path from, and the call
  // reports that as an error.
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
  // The ending of `outcome` picks the branch, so an error text in the table must not end in
  // ".wav".
  if (GetParam().outcome.ends_with(".wav")) {
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->path, recordings() / GetParam().outcome);
    EXPECT_EQ(saved->size_bytes, wav.size());
    EXPECT_EQ(read_bytes(saved->path), wav);
  } else {
    EXPECT_EQ(saved, std::unexpected(GetParam().outcome));
    // A refused id or track must be caught before the recordings folder is made.
    EXPECT_FALSE(fs::exists(recordings()));
  }
}

// Only outer white space is forgiven: "  123\t" becomes 123, while "a b" is refused. A value with
// nothing left after trimming gives the "required" error, not the "Invalid" one.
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

// The id and track are valid here, so the error can come from the body alone.
TEST_P(MeetingAudioBodies, AreRefusedBeforeAnythingIsWritten) {
  EXPECT_EQ(save_meeting_audio("123", "mic", GetParam().body_base64), std::unexpected(std::string(GetParam().error)));
  EXPECT_FALSE(fs::exists(recordings()));
}

// Offsets count from 0. In "UklG RkY=" the space, code 32, is at offset 4. In "UkY=A" the `=`,
// code 61, is at offset 3 and is refused because more text follows. "QQ=" lacks the second `=`
// that two symbols need.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingAudioBodies,
    ::testing::Values(BodyCase{"empty", "", "Audio body is empty."},
                      BodyCase{"not_base64", "UklG RkY=", "Invalid base64 audio body: invalid symbol 32 at offset 4"},
                      BodyCase{"bad_padding", "UkY=A", "Invalid base64 audio body: invalid symbol 61 at offset 3"},
                      BodyCase{"short_padding", "QQ=", "Invalid base64 audio body: invalid padding"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingAudioTest, LaterStretchesAreAppendedInPlace) {
  save("123", "mic", make_wav({1, 2, 3}));
  const fs::path file = recordings() / "123/mic.wav";
  const auto inode = testing::inode_of(file);
  const SavedAudio second = save("123", "mic", make_wav({4, 5}));
  const SavedAudio third = save("123", "mic", make_wav({-6}));

  // Each stretch says where its samples begin in the file.
  EXPECT_EQ(second.start_sample, 3u);
  EXPECT_EQ(third.start_sample, 5u);

  EXPECT_EQ(second.path, file);
  EXPECT_EQ(third.path, file);
  EXPECT_EQ(third.size_bytes, make_wav({-6}).size());
  // The same file grew: nothing was copied into a replacement.
  EXPECT_EQ(testing::inode_of(file), inode);
  EXPECT_EQ(read_bytes(file), make_wav({1, 2, 3, 4, 5, -6}));
  EXPECT_EQ(testing::entry_names(recordings() / "123"), std::set<std::string>{"mic.wav"});
}

TEST_F(MeetingAudioTest, ChunksBeforeTheSamplesAreKept) {
  // A chunk is a four-byte tag, a little-endian size, here 2, and that many bytes. The explicit
  // length 8 is needed because the literal contains zero bytes, at which the string would
  // otherwise end.
  const std::string list_chunk = std::string("LIST\x02\0\0\0", 8) + "ab";
  save("123", "mic", make_wav({1, 2, 3}, {}, list_chunk));
  save("123", "mic", make_wav({4, 5}));
  // The extra chunk moves the samples further back, so the append cannot rely on a fixed header
  // length.
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), make_wav({1, 2, 3, 4, 5}, {}, list_chunk));
}

TEST_F(MeetingAudioTest, ARecordingWithChunksAfterItsSamplesIsFollowedByAFileOfItsOwn) {
  // Here the chunk comes last. Samples added at the end of the file would land behind it, outside
  // the data chunk, so the next stretch goes to mic-2.wav and the first file keeps its bytes.
  const std::string first = make_wav({1, 2}) + std::string("LIST\x02\0\0\0", 8) + "ab";
  save("123", "mic", first);
  EXPECT_EQ(save("123", "mic", make_wav({3})).path, recordings() / "123/mic-2.wav");
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), first);
}

// A save cut short between the samples and the header, as a crash leaves it.
struct CutCase {
  const char* name;
  std::string stored;                 // the file as the crash left it
  std::vector<std::int16_t> samples;  // what the repaired file holds
};

// The tail is a string_view so that its zero bytes count; samples are 16 bits, low byte first.
std::string with_tail(std::string wav, std::string_view tail) { return wav + std::string(tail); }

// Sizes for the last case: the header takes 44 bytes and a sample 2, so cutting at 48 keeps two of
// the three samples.
const std::vector<CutCase> kCutCases = {
    // Samples 3 and 4 reached the disk, the header still says 1, 2.
    {"samples_after_the_header_sizes", with_tail(make_wav({1, 2}), std::string("\x03\0\x04\0", 4)), {1, 2, 3, 4}},
    // Half a sample at the end is dropped.
    {"half_a_sample", with_tail(make_wav({1, 2}), std::string("\x03\0\x04", 3)), {1, 2, 3}},
    // A header that claims more than the file holds describes what it holds.
    {"header_beyond_the_end", make_wav({1, 2, 3}).substr(0, 48), {1, 2}},
};

class MeetingAudioCuts : public MeetingAudioTest, public ::testing::WithParamInterface<CutCase> {};

// The repair has to come before the append. With half a sample left in place, the 9 would start
// one byte off and be read as a different value; instead {1, 2, 3} is followed by 9.
TEST_P(MeetingAudioCuts, AreRepairedByTheNextSaveOfTheFile) {
  testing::write_bytes(recordings() / "123/mic.wav", GetParam().stored);
  save("123", "mic", make_wav({9}));
  std::vector<std::int16_t> expected = GetParam().samples;
  expected.push_back(9);
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), make_wav(expected));
}

TEST_P(MeetingAudioCuts, AreRepairedAtStartUp) {
  const fs::path file = recordings() / "123/mic.wav";
  testing::write_bytes(file, GetParam().stored);
  // The result lists the files that were changed.
  EXPECT_EQ(repair_meeting_recordings(), std::vector<fs::path>{file});
  EXPECT_EQ(read_bytes(file), make_wav(GetParam().samples));
  // A second pass finds nothing to do, so running the repair at every start does not alter a file
  // again.
  EXPECT_EQ(repair_meeting_recordings(), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingAudioCuts, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingAudioTest, StartUpRepairLeavesEveryOtherFileAlone) {
  EXPECT_EQ(repair_meeting_recordings(), std::vector<fs::path>{});  // no recordings folder yet
  // The tail "xy" is as long as one sample, so a file carrying it resembles a save that was cut
  // short. It must still be left alone when the name is not a .wav one or the sample rate is
  // 48,000. The file with a chunk after its samples is longer than its data chunk for a valid
  // reason.
  const std::map<std::string, std::string> files = {
      {"1/mic.wav", make_wav({1, 2})},
      {"1/notes.txt", with_tail(make_wav({1, 2}), "xy")},
      {"2/system.wav", "not a recording"},
      {"2/mic-2.wav", make_wav({1, 2}, WavFormat{48'000, 1}) + "xy"},
      {"3/mic.wav", make_wav({1}) + std::string("LIST\x02\0\0\0", 8) + "ab"},
  };
  for (const auto& [name, bytes] : files) testing::write_bytes(recordings() / name, bytes);
  // This one would need repair by its content, but it lies directly in the recordings folder and
  // not in a meeting's folder. The empty result below covers it.
  testing::write_bytes(recordings() / "stray.wav", with_tail(make_wav({1}), "xy"));
  EXPECT_EQ(repair_meeting_recordings(), std::vector<fs::path>{});
  for (const auto& [name, bytes] : files) EXPECT_EQ(read_bytes(recordings() / name), bytes) << name;
}

// One sample per save makes any mixing visible: a stretch added to the wrong file would show up as
// a second value.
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
  EXPECT_EQ(odd_again.start_sample, 0u);
  EXPECT_EQ(read_bytes(odd.path), GetParam().body);
  EXPECT_EQ(read_bytes(odd_again.path), GetParam().body);
  EXPECT_THAT(testing::read_back_wav(read_bytes(recordings() / "123/mic.wav")).samples, ElementsAre(1, 2, 3));
}

// In "cut_short" 46 bytes hold the header and one sample, while the header claims two. A body like
// that is stored as it came, unlike a stored file with the same defect, which the next save
// repairs.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingAudioOddBodies,
                         ::testing::Values(OddBodyCase{"not_a_wav", "plain bytes"},
                                           OddBodyCase{"other_sample_rate", make_wav({7, 8}, WavFormat{48'000, 1})},
                                           OddBodyCase{"stereo", make_wav({7, 8}, WavFormat{16'000, 2})},
                                           OddBodyCase{"cut_short", make_wav({7, 8}).substr(0, 46)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingAudioTest, AStoredFileThatIsNoRecordingIsNeverRewritten) {
  save("123", "mic", "not a recording");
  // The new body is a valid WAV, so it is the stored file that rules out appending.
  EXPECT_EQ(save("123", "mic", make_wav({1})).path, recordings() / "123/mic-2.wav");
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), "not a recording");
}

TEST_F(MeetingAudioTest, AFullDiskMidAppendLeavesAValidFileWithTheEarlierSamples) {
  const std::string first = make_wav(std::vector<std::int16_t>(2000, 1));
  save("123", "mic", first);
  // One stretch to be appended to mic.wav, one for a file of its own: the disk fills up during both.
  const std::string to_append = make_wav(std::vector<std::int16_t>(2000, 2));
  // Not a WAV, so it cannot be appended and needs a new file. With 2000 samples `first` has 4044
  // bytes and the limit below is 5044: the append would need 8044 bytes and this body 6044, so
  // both run out of room partway.
  const std::string of_its_own(first.size() + 2000, 'x');
  {
    // The limit holds for the whole process, so it is confined to this block. Its destructor lifts
    // it before the later save, and also when an ASSERT leaves the test early.
    testing::FileSizeLimit full_disk(first.size() + 1000);
    for (const std::string& body : {to_append, of_its_own}) {
      auto saved = save_meeting_audio("123", "mic", encode_base64(body));
      ASSERT_FALSE(saved);
      EXPECT_THAT(saved.error(), StartsWith("Failed to write audio file: "));
    }
  }
  // Whatever part of the append reached the file has been taken back, header included.
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), first);
  // The partly written file of the second body is gone as well.
  EXPECT_EQ(testing::entry_names(recordings() / "123"), std::set<std::string>{"mic.wav"});
  // Once there is room again the next stretch follows the earlier samples.
  save("123", "mic", make_wav({3}));
  std::vector<std::int16_t> expected(2000, 1);
  expected.push_back(3);
  // The sample 3 directly follows the 2000 earlier ones, with nothing of the failed stretch
  // between them.
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), make_wav(expected));
}

TEST_F(MeetingAudioTest, AFileWhereTheMeetingFolderBelongsIsReported) {
  // A regular file occupies the name that the meeting's folder needs, so the save fails when
  // making the folder, before any audio is written.
  testing::write_bytes(recordings() / "123", "in the way");
  auto saved = save_meeting_audio("123", "mic", encode_base64(make_wav({1})));
  ASSERT_FALSE(saved);
  EXPECT_THAT(saved.error(), StartsWith("Failed to create recordings dir: "));
}

// A link in place of a meeting's folder would lead saving and the start-up repair out of the
// recordings folder: neither follows it, and what lies behind it stays as it was.
TEST_F(MeetingAudioTest, AMeetingFolderThatIsALinkIsNeverFollowed) {
  const fs::path outside = home.root() / "outside";
  const std::string cut = with_tail(make_wav({1, 2}), "xy");  // a recording the repair would rewrite
  testing::write_bytes(outside / "mic.wav", cut);
  testing::write_bytes(recordings() / "kept" / "mic.wav", make_wav({1}));
  fs::create_directory_symlink(outside, recordings() / "123");

  auto saved = save_meeting_audio("123", "mic", encode_base64(make_wav({3})));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Failed to create recordings dir: " + (recordings() / "123").string() +
                               " is a link, and recordings are kept only in the recordings folder itself");
  saved = save_meeting_audio("123", "system", encode_base64(make_wav({3})));
  ASSERT_FALSE(saved);
  EXPECT_EQ(repair_meeting_recordings(), std::vector<fs::path>{});
  EXPECT_EQ(read_bytes(outside / "mic.wav"), cut);
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(outside), fs::directory_iterator()),
            std::vector<fs::path>{outside / "mic.wav"});
  EXPECT_EQ(save("kept", "mic", make_wav({2})).path, recordings() / "kept" / "mic.wav") << "real folders still work";
}

}  // namespace
}  // namespace kestova::diagnostics
