#include "diagnostics/recording_wav.h"

#include <gtest/gtest.h>

#include "wav_fixtures.h"

namespace kestova::diagnostics {
namespace {

using testing::make_wav;
using testing::WavFormat;

TEST(RecordingWav, CanonicalHeaderDescribesItsSamples) {
  const std::string header = recording_wav_header(6);
  EXPECT_EQ(header, make_wav({0, 0, 0}).substr(0, kRecordingHeaderBytes));
  const auto layout = parse_recording_wav(header + "abcdef", header.size() + 6);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->data_offset, kRecordingHeaderBytes);
  EXPECT_EQ(layout->data_bytes, 6u);
}

TEST(RecordingWav, FindsTheSamplesBehindOtherChunks) {
  const std::string list_chunk = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + '\0';
  const auto layout = parse_recording_wav(make_wav({1, 2}, {}, list_chunk), 44 + list_chunk.size() + 4);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->data_offset, kRecordingHeaderBytes + list_chunk.size());
  EXPECT_EQ(layout->data_bytes, 4u);
}

struct RejectCase {
  const char* name;
  std::string bytes;
  std::uint64_t file_size;
};

class RecordingWavRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RecordingWavRejects, AnythingButComplete16kMono16Bit) {
  EXPECT_FALSE(parse_recording_wav(GetParam().bytes, GetParam().file_size));
}

const std::string kGood = make_wav({1, 2, 3});

std::string with_data_size(std::string wav, char size) {
  wav[40] = size;
  return wav;
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingWavRejects,
                         ::testing::Values(RejectCase{"not_riff", "not a wav file at all, just text", 33},
                                           RejectCase{"empty", "", 0},
                                           RejectCase{"other_rate", make_wav({1}, WavFormat{48'000, 1}), 46},
                                           RejectCase{"stereo", make_wav({1, 2}, WavFormat{16'000, 2}), 48},
                                           RejectCase{"data_longer_than_file", kGood, kGood.size() - 1},
                                           RejectCase{"header_cut_short", kGood.substr(0, 30), 30},
                                           RejectCase{"odd_data_size", with_data_size(make_wav({1}), 1), 46}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestova::diagnostics
