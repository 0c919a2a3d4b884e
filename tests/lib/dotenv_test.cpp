/*
 * Tests the parser on text alone and the loader on real files and the process environment. The
 * parse cases compare whole results, so an extra or a lost entry fails as well. The load tests use
 * two variables, one set beforehand and one absent, to show which source wins and what the
 * returned count covers.
 */
#include "lib/dotenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_home.h"

namespace kestova {
namespace {

struct ParseCase {
  const char* name;
  const char* text;
  dotenv::Entries expected;
};

class DotenvParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DotenvParse, ReadsKeyValueLines) { EXPECT_EQ(dotenv::parse(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DotenvParse,
    ::testing::Values(ParseCase{"plain", "A=1\nB=two words\n", {{"A", "1"}, {"B", "two words"}}},
                      ParseCase{"comments_and_blanks", "# c\n\n  A = 1  \n", {{"A", "1"}}},
                      ParseCase{"export_prefix", "export TOKEN=x", {{"TOKEN", "x"}}},
                      ParseCase{"double_quoted_escapes", R"(A="a\nb \"q\"")", {{"A", "a\nb \"q\""}}},
                      ParseCase{
                          "single_quoted_is_literal", R"(A='a\nb # not comment')", {{"A", R"(a\nb # not comment)"}}},
                      ParseCase{"inline_comment", "A=value # note", {{"A", "value"}}},
                      ParseCase{"hash_inside_value", "URL=http://h/#frag", {{"URL", "http://h/#frag"}}},
                      ParseCase{"empty_value", "A=", {{"A", ""}}},
                      ParseCase{"crlf_lines", "A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
                      ParseCase{"malformed_lines_skipped", "no equals\n=nokey\n1BAD=x\nA=\"open\nB=ok", {{"B", "ok"}}},
                      ParseCase{"value_with_equals", "A=b=c", {{"A", "b=c"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The environment belongs to the whole process, so both variables are put in a known state before
// each test and removed after it.
class DotenvLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("KESTOVA_DOTENV_FROM_FILE");
    ::setenv("KESTOVA_DOTENV_ALREADY_SET", "environment", 1);
  }
  void TearDown() override {
    ::unsetenv("KESTOVA_DOTENV_FROM_FILE");
    ::unsetenv("KESTOVA_DOTENV_ALREADY_SET");
  }
  testing::TempHome home;
};

TEST_F(DotenvLoad, EnvironmentWinsAndMissingVariablesComeFromTheFile) {
  const auto file = home.root() / "runtime.env";
  std::ofstream(file) << "KESTOVA_DOTENV_ALREADY_SET=file\nKESTOVA_DOTENV_FROM_FILE=file\n";
  // Counts one, not two: the variable that already had a value is left out.
  EXPECT_EQ(dotenv::load_into_environment(file), 1u);
  EXPECT_STREQ(std::getenv("KESTOVA_DOTENV_ALREADY_SET"), "environment");
  EXPECT_STREQ(std::getenv("KESTOVA_DOTENV_FROM_FILE"), "file");
}

TEST_F(DotenvLoad, MissingFileOrFolderLeavesTheEnvironmentAlone) {
  EXPECT_EQ(dotenv::load_into_environment(home.root() / "absent.env"), 0u);
  // A folder can exist under the file's name, and it must count as nothing to load, like an absent
  // file.
  std::filesystem::create_directory(home.root() / "dir.env");
  EXPECT_EQ(dotenv::load_into_environment(home.root() / "dir.env"), 0u);
  EXPECT_EQ(std::getenv("KESTOVA_DOTENV_FROM_FILE"), nullptr);
}

}  // namespace
}  // namespace kestova
