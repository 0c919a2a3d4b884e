/*
 * Checks the repair, the validation and the trimming of UTF-8 text. Repair and validation share
 * one table, since a text is valid exactly when the repair leaves it unchanged.
 */
#include "common/unicode_text.h"

#include <gtest/gtest.h>

namespace kestova::unicode {
namespace {

struct RepairCase {
  const char* name;
  std::string input;
  std::string repaired;
};

class Utf8Repair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(Utf8Repair, ReplacesEachBrokenStretchOnce) {
  EXPECT_EQ(to_valid_utf8(GetParam().input), GetParam().repaired);
  EXPECT_EQ(is_valid_utf8(GetParam().input), GetParam().input == GetParam().repaired);
}

// A sequence that begins well and then breaks off is one stretch: E4 BC before z gives a single
// U+FFFD. Where the second byte is already impossible, each byte is replaced on its own, so ED A0
// 80 gives three.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Repair,
                         ::testing::Values(RepairCase{"valid_mixed", "a é 会 😀", "a é 会 😀"},
                                           RepairCase{"stray_continuation", "a\x80z", "a\uFFFDz"},
                                           RepairCase{"truncated_three_byte", "a\xE4\xBCz", "a\uFFFDz"},
                                           RepairCase{"truncated_at_end", "a\xF0\x9F\x98", "a\uFFFD"},
                                           RepairCase{"overlong_two_byte", "\xC0\xAF", "\uFFFD\uFFFD"},
                                           RepairCase{"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
                                           RepairCase{"beyond_u10ffff", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
                                           RepairCase{"invalid_lead", "\xFF", "\uFFFD"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TrimCase {
  const char* input;
  const char* trimmed;
};

class TrimWhiteSpace : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhiteSpace, TrimsUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_white_space(GetParam().input), GetParam().trimmed);
}

// The ideographic, no-break and em spaces are trimmed, but the zero width space U+200B is not
// white space and stays. Trimming does not repair: the byte FF comes back as it was.
INSTANTIATE_TEST_SUITE_P(Cases, TrimWhiteSpace,
                         ::testing::Values(TrimCase{"   ", ""}, TrimCase{" \t\r\n a b \n", "a b"},
                                           TrimCase{"\u3000\u00a0x\u2003", "x"}, TrimCase{"\u200bx", "\u200bx"},
                                           TrimCase{" \xff ", "\xff"}));

}  // namespace
}  // namespace kestova::unicode
