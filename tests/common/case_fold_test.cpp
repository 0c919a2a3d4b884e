/*
 * Checks that fold_case gives Latin, Greek and Cyrillic text one form for both cases, while
 * accents still count.
 */
#include "common/case_fold.h"

#include <gtest/gtest.h>

namespace kestova::unicode {
namespace {

TEST(FoldCase, JoinsTheCasesOfEveryScript) {
  EXPECT_EQ(fold_case("AbC"), fold_case("aBc"));
  EXPECT_EQ(fold_case("ÉTÉ"), fold_case("été"));
  EXPECT_EQ(fold_case("ΣΟΦΟΣ"), fold_case("σοφος"));
  EXPECT_EQ(fold_case("σοφος"), fold_case("σοφοσ"));  // final sigma
  EXPECT_EQ(fold_case("ПРИВЕТ"), fold_case("привет"));
  EXPECT_EQ(fold_case("会议.MD"), "会议.md");
}

TEST(FoldCase, KeepsDifferentLettersApart) {
  EXPECT_NE(fold_case("e"), fold_case("é"));
  EXPECT_NE(fold_case("a"), fold_case("ä"));
}

// The byte FF cannot occur in UTF-8; it becomes U+FFFD, and the letter before it is still folded.
TEST(FoldCase, ReplacesBrokenUtf8) { EXPECT_EQ(fold_case("A\xff"), "a\uFFFD"); }

}  // namespace
}  // namespace kestova::unicode
