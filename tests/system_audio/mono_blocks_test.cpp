/*
 * Tests the two steps that turn device buffers into blocks: mix_to_mono averages the channels of a
 * frame into one float, and MonoBlocks collects such floats and hands them out in blocks of
 * kBlockSamples. The mixing cases are a table of input, channel count and expected result; the
 * block test follows one run of numbered samples through to the forced rest.
 */
#include "system_audio/mono_blocks.h"

#include <gtest/gtest.h>

namespace kestova::system_audio {
namespace {

struct MixCase {
  const char* name;
  audio_host::SampleBuffer buffer;
  std::uint16_t channels;
  std::vector<float> mono;
};

const std::vector<float> kLeftOnly = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f};  // a trailing half frame
// The ends of the range become -1 and 1, so the frames average to (-1 + 1) / 2 = 0 and (0 + 1) / 2
// = 0.5.
const std::vector<std::int16_t> kI16Stereo = {-32767, 32767, 0, 32767};
const std::vector<std::uint16_t> kU16Mono = {0, 65535};
// One frame: 3 * 0.6 / 6 = 0.3.
const std::vector<float> kSixChannels = {0.6f, 0.6f, 0.6f, 0.0f, 0.0f, 0.0f};
// With a channel count of 0 the samples pass through as if mono.
const std::vector<float> kNoChannelCount = {0.25f, -0.25f};

class MixToMono : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixToMono, AveragesEachWholeFrame) {
  const auto mono = mix_to_mono(GetParam().buffer, GetParam().channels);
  ASSERT_EQ(mono.size(), GetParam().mono.size());
  for (std::size_t i = 0; i < mono.size(); ++i) EXPECT_NEAR(mono[i], GetParam().mono[i], 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MixToMono,
    ::testing::Values(MixCase{"left_one_right_zero", std::span<const float>(kLeftOnly), 2, {0.5f, 0.5f}},
                      MixCase{"i16_stereo", std::span<const std::int16_t>(kI16Stereo), 2, {0.0f, 0.5f}},
                      MixCase{"u16_mono", std::span<const std::uint16_t>(kU16Mono), 1, {-1.0f, 1.0f}},
                      MixCase{"six_channels", std::span<const float>(kSixChannels), 6, {0.3f}},
                      MixCase{"no_channel_count", std::span<const float>(kNoChannelCount), 0, {0.25f, -0.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonoBlocks, GivesWholeBlocksInOrderAndTheRestOnlyWhenForced) {
  MonoBlocks blocks;
  std::vector<float> samples(5000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i);
  // 5000 samples make two blocks of 2048 and a rest of 904, which an unforced take leaves in
  // place.
  blocks.append(samples);
  EXPECT_EQ(blocks.take(false)->front(), 0.0f);
  const auto second = blocks.take(false);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->size(), kBlockSamples);
  EXPECT_EQ(second->front(), 2048.0f);
  EXPECT_FALSE(blocks.take(false));
  const auto rest = blocks.take(true);
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->size(), 5000u - 2 * kBlockSamples);
  EXPECT_EQ(rest->back(), 4999.0f);
  // Once empty, even a forced take gives nothing, not a block of length 0.
  EXPECT_FALSE(blocks.take(true));
}

}  // namespace
}  // namespace kestova::system_audio
