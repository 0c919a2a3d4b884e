/*
 * Tests how samples become a level: each format is mapped onto -1 to 1, then a buffer's RMS is
 * multiplied by a gain and capped at 1. The cases run the same check over several sample formats,
 * both gains and the edge inputs.
 */
#include "audio/level_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kestova::audio {
namespace {

// For unsigned samples 0 is the negative extreme, not silence; silence lies mid-range.
TEST(SampleConversion, MapsEachFormatOntoMinusOneToOne) {
  EXPECT_FLOAT_EQ(to_unit(std::int16_t{32767}), 1.0f);
  EXPECT_FLOAT_EQ(to_unit(std::int16_t{-32767}), -1.0f);
  EXPECT_FLOAT_EQ(to_unit(std::int16_t{0}), 0.0f);
  EXPECT_FLOAT_EQ(to_unit(std::uint16_t{65535}), 1.0f);
  EXPECT_FLOAT_EQ(to_unit(std::uint16_t{0}), -1.0f);
  EXPECT_FLOAT_EQ(to_unit(0.25f), 0.25f);
}

// The buffer is given as a span that does not own its samples, so the vectors behind it live at
// namespace scope.
struct LevelCase {
  const char* name;
  audio_host::SampleBuffer buffer;
  float level;
  double gain = kMicrophoneGain;
};

const std::vector<std::int16_t> kSquareI16 = {32767, -32767, 32767, -32767};
// 1638 / 32767 is about 0.04999, just under the 0.05 of the float case. Times 8 that is 0.39991,
// within the 1e-4 tolerance around 0.4.
const std::vector<std::int16_t> kRms005I16 = {1638, 1638, 1638, 1638, 1638, 1638};
const std::vector<std::uint16_t> kSquareU16 = {65535, 0, 65535, 0};
const std::vector<float> kRms005F32 = {0.05f, -0.05f, 0.05f, -0.05f};
const std::vector<float> kQuiet = {0.01f, -0.01f};
const std::vector<float> kOverRange = {4.0f, -4.0f};
const std::vector<float> kSilence(480, 0.0f);

class BufferLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BufferLevel, IsTheGainTimesTheRmsClampedToOne) {
  EXPECT_NEAR(buffer_level(GetParam().buffer, GetParam().gain), GetParam().level, 1e-4);
}

// The expected levels correspond to a gain of 8 for the microphone (0.05 gives 0.4) and 32 for the
// system (0.01 gives 0.32). Over-range samples of 4.0 end at 1, and an empty buffer gives 0
// instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Formats, BufferLevel,
    ::testing::Values(LevelCase{"square_i16", std::span<const std::int16_t>(kSquareI16), 1.0f},
                      LevelCase{"rms_005_i16", std::span<const std::int16_t>(kRms005I16), 0.4f},
                      LevelCase{"square_u16", std::span<const std::uint16_t>(kSquareU16), 1.0f},
                      LevelCase{"rms_005_f32", std::span<const float>(kRms005F32), 0.4f},
                      LevelCase{"quiet_f32", std::span<const float>(kQuiet), 0.08f},
                      LevelCase{"over_range_f32", std::span<const float>(kOverRange), 1.0f},
                      LevelCase{"silence", std::span<const float>(kSilence), 0.0f},
                      LevelCase{"empty", std::span<const float>(), 0.0f},
                      LevelCase{"system_rms_001", std::span<const float>(kQuiet), 0.32f, kSystemGain},
                      LevelCase{"system_full_scale", std::span<const float>(kOverRange), 1.0f, kSystemGain}),
    [](const auto& info) { return std::string(info.param.name); });

// One bad sample makes the whole level NaN; the clamp must not turn it into an ordinary number.
TEST(BufferLevel, NotANumberStaysNotANumber) {
  const std::vector<float> samples = {0.1f, std::numeric_limits<float>::quiet_NaN()};
  EXPECT_TRUE(std::isnan(buffer_level(std::span<const float>(samples), kMicrophoneGain)));
}

}  // namespace
}  // namespace kestova::audio
