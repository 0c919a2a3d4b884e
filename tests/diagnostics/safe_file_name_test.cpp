#include "diagnostics/safe_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kestova::diagnostics {
namespace {

struct NameCase {
  const char* name;
  std::string wished;
  std::string expected;
};

class SafeFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeFileName, MakesTheExpectedName) { EXPECT_EQ(safe_file_name(GetParam().wished), GetParam().expected); }

using namespace std::string_literals;

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::string k80 = repeat("x", 80);

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeFileName,
    ::testing::Values(NameCase{"reserved_characters_and_trim", "  Q3: plan/review?  ", "Q3- plan-review-.md"},
                      NameCase{"empty", "", "note.md"}, NameCase{"only_white_space", " \t\u3000 ", "note.md"},
                      NameCase{"upper_extension_kept", "Notes.MD", "Notes.MD"},
                      NameCase{"mixed_extension_kept", "Notes.mD", "Notes.mD"},
                      NameCase{"other_extension_gets_md", "report.txt", "report.txt.md"},
                      NameCase{"every_reserved_character", "a\"*/:<>?\\|b", "a---------b.md"},
                      NameCase{"controls_become_dashes", "a\tb\nc\x01"s + "d\x7f" + "e", "a-b-c-d-e.md"},
                      NameCase{"c1_controls_become_dashes", "a\u0085b\u009fc", "a-b-c.md"},
                      NameCase{"edges_of_the_control_ranges", "a\x1f"s + "b c~d\u00a1e", "a-b c~d\u00a1e.md"},
                      NameCase{"white_space_runs_collapse", "a   b\u00a0\u2003c", "a b c.md"},
                      NameCase{"only_reserved_characters", "???", "---.md"},
                      NameCase{"bidi_override_becomes_dash", "invoice\u202Egpj.exe", "invoice-gpj.exe.md"},
                      NameCase{"bidi_isolates_and_marks_become_dashes", "a\u2066b\u2069c\u200Fd\u061Ce",
                               "a-b-c-d-e.md"},
                      NameCase{"zero_width_characters_become_dashes", "a\u200Bb\u200Dc\u2060d\uFEFFe", "a-b-c-d-e.md"},
                      NameCase{"cut_to_80_characters", k80 + "yyy", k80 + ".md"},
                      NameCase{"cut_counts_characters_not_bytes", repeat("a", 40) + repeat("会", 50),
                               repeat("a", 40) + repeat("会", 40) + ".md"},
                      NameCase{"cut_before_space_is_trimmed", repeat("x", 79) + " yz", repeat("x", 79) + ".md"},
                      NameCase{"md_inside_80_kept", repeat("x", 77) + ".md", repeat("x", 77) + ".md"},
                      NameCase{"invalid_utf8_becomes_replacement",
                               "a\xff"
                               "b",
                               "a\uFFFDb.md"},
                      NameCase{"chinese_kept", "周会 纪要", "周会 纪要.md"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StemCase {
  const char* safe;
  const char* stem;
};

class FileNameStem : public ::testing::TestWithParam<StemCase> {};

TEST_P(FileNameStem, DropsTrailingLowerThenUpperExtensions) {
  EXPECT_EQ(file_name_stem(GetParam().safe), GetParam().stem);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNameStem,
                         ::testing::Values(StemCase{"X.md", "X"}, StemCase{"X.MD", "X"}, StemCase{"X.md.md", "X"},
                                           StemCase{"X.MD.md", "X"}, StemCase{"X.md.MD", "X.md"},
                                           StemCase{"X.Md", "X.Md"}));

}  // namespace
}  // namespace kestova::diagnostics
