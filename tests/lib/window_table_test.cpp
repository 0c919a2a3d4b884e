/*
 * Looks up entries of the window table by label and compares them field by field with the values
 * the app's windows must have. A label the table lacks gives a null pointer, so the tests assert
 * the pointer before reading through it.
 */
#include "lib/window_table.h"

#include <gtest/gtest.h>

namespace kestova {
namespace {

TEST(WindowTable, MainWindowIsAFramelessCentredResizableWindowWithAMinimumSize) {
  const WindowDefinition* main = find_window_definition("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->title, "Kestova Penvale");
  EXPECT_EQ(main->page, "/index.html");
  EXPECT_EQ(main->inner_size, (LogicalSize{400, 647}));
  EXPECT_EQ(main->min_inner_size, (LogicalSize{380, 615}));
  // Each flag is named in either this line or the next, so a changed default shows up here.
  EXPECT_TRUE(main->centered && main->resizable && main->visible && main->focus && main->shadow);
  EXPECT_FALSE(main->decorations || main->transparent || main->always_on_top || main->skip_taskbar);
}

TEST(WindowTable, RecordingFloatIsAHiddenTransparentOnTopBadgeOutsideTheTaskBar) {
  const WindowDefinition* badge = find_window_definition("recording-float");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->title, "");
  EXPECT_EQ(badge->page, "/?window=recording-float");
  EXPECT_EQ(badge->inner_size, (LogicalSize{60, 36}));
  // An absent minimum size is an empty optional, which differs from a minimum of 0 by 0.
  EXPECT_FALSE(badge->min_inner_size.has_value());
  EXPECT_TRUE(badge->transparent && badge->always_on_top && badge->skip_taskbar);
  EXPECT_FALSE(badge->visible || badge->focus || badge->shadow || badge->resizable || badge->decorations);
}

// An exact label is needed; sign-in labels must find nothing here.
TEST(WindowTable, SignInWindowsAreNotPartOfTheTable) {
  EXPECT_EQ(find_window_definition("oauth-microsoft"), nullptr);
  EXPECT_EQ(find_window_definition("oauth-wechat"), nullptr);
}

}  // namespace
}  // namespace kestova
