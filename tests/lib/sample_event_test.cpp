/*
 * Checks how float samples are turned into JSON text, alone and inside an event's other fields.
 * Exact strings pin down the format, and a large block parsed back shows that no precision is
 * lost.
 */
#include "lib/sample_event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestova {
namespace {

// JSON has no NaN or infinity, so these become null. The prefix shows that the function appends
// and keeps what the string already held.
TEST(SampleEvent, SamplesAreWrittenAsTheFloatsShortestNumbers) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    std::vector<float> samples;
    const char* json;
  } cases[] = {
      {{}, "[]"},
      {{0.4f, -0.1f, 1.0f, 0.0f}, "[0.4,-0.1,1,0]"},
      {{std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, 0.25f}, "[null,null,null,0.25]"},
      // The longest forms a float has must fit the room set aside for each.
      {{-std::numeric_limits<float>::min(), -std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::max()},
       "[-1.1754944e-38,-1e-45,-3.4028235e+38]"},
  };
  for (const auto& c : cases) {
    std::string out = "prefix";
    append_samples_json(out, c.samples);
    EXPECT_EQ(out, std::string("prefix") + c.json);
  }
}

// Replaces the null under the named field where it stands; the null of generation must survive.
TEST(SampleEvent, SamplesTakeTheirStandInsPlaceAmongTheFields) {
  const SampleEvent event{Json{{"rate", 48000}, {"samples", nullptr}, {"label", "a \"b\""}, {"generation", nullptr}},
                          "samples",
                          {0.5f, -0.5f}};
  const std::string json = sample_event_json(event);
  EXPECT_EQ(json, R"({"rate":48000,"samples":[0.5,-0.5],"label":"a \"b\"","generation":null})");
  const Json parsed = Json::parse(json);
  EXPECT_EQ(parsed["samples"], (Json{0.5, -0.5}));
}

TEST(SampleEvent, ABlockOfEveryWidthParsesBackToTheSameFloats) {
  std::vector<float> samples;
  // The factor runs from -3.3 to 2.7 and the exponent from -40 to 19, giving both signs and many
  // magnitudes.
  for (int i = 0; i < 2048; ++i) samples.push_back(std::ldexp(static_cast<float>(i % 7) - 3.3f, (i % 60) - 40));
  std::string out;
  append_samples_json(out, samples);
  const Json parsed = Json::parse(out);
  ASSERT_EQ(parsed.size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(parsed[i].get<float>(), samples[i]) << i;
}

}  // namespace
}  // namespace kestova
