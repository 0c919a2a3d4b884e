/*
 * Checks that the case helpers change only the letters A to Z and leave the bytes of Ä and ä
 * alone, and that the three comparisons follow the same rule.
 */
#include "common/ascii.h"

#include <gtest/gtest.h>

namespace kestova::ascii {
namespace {

TEST(Ascii, ChangesTheCaseOfAsciiLettersOnly) {
  EXPECT_EQ(lower("Content-Type: ÄB9z"), "content-type: Äb9z");
  EXPECT_EQ(upper("x-cos-Meta: äb9Z"), "X-COS-META: äB9Z");
}

TEST(Ascii, ComparesIgnoringCase) {
  struct Case {
    std::string_view text;
    std::string_view other;
    bool equal;
    bool starts;
    bool ends;
  };
  // "md" is shorter than ".md", so the suffix check has to answer false when the suffix is longer
  // than the text. Two empty strings satisfy all three comparisons.
  const Case cases[] = {
      {"Notes.MD", ".md", false, false, true},
      {"%3Dvalue", "%3d", false, true, false},
      {"ACCESS_TOKEN", "access_token", true, true, true},
      {"md", ".md", false, false, false},
      {"", "", true, true, true},
      {"Ä", "ä", false, false, false},  // bytes outside ASCII compare as they are
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equals_ignoring_case(c.text, c.other), c.equal) << c.text << " / " << c.other;
    EXPECT_EQ(starts_with_ignoring_case(c.text, c.other), c.starts) << c.text << " / " << c.other;
    EXPECT_EQ(ends_with_ignoring_case(c.text, c.other), c.ends) << c.text << " / " << c.other;
  }
}

}  // namespace
}  // namespace kestova::ascii
