/*
 * Runs background_main_window and restore_main_window straight on a fake shell and checks what
 * each leaves behind. Backgrounding hides the main window and, during a recording, sizes, places
 * and shows the float; restoring hides the float and then shows and focuses the main window. The
 * failure tables arm one case at a time, mostly through shell.failures, keyed by operation and
 * window. They check both the error text and the steps already done, since nothing is rolled back.
 * The recording state is passed in as an argument here.
 */
#include "window_lifecycle/window_procedures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/fake_shell.h"

namespace kestova::window_lifecycle {
namespace {

using testing::FakeShell;
using testing::FakeWindow;

class WindowProcedureTest : public ::testing::Test {
 protected:
  FakeWindow& main_window() { return shell.windows.at("main"); }
  FakeWindow& float_window() { return shell.windows.at("recording-float"); }

  FakeShell shell;
  AppContext app{shell};
};

// --- where the float goes ---------------------------------------------------------------------

struct PlacementCase {
  // gtest puts this into the test name, so it may hold only letters, digits and underscores, hence
  // 1_5 for a scale of 1.5.
  std::string name;
  MonitorInfo monitor;  // physical pixels and scale
  double x;             // expected top-left corner, logical pixels
  double y;
};

class FloatPlacementTest : public WindowProcedureTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(FloatPlacementTest, SitsAgainstTheRightEdgeOfItsMonitorVerticallyCentred) {
  shell.monitor = GetParam().monitor;
  ASSERT_TRUE(background_main_window(app, true));
  EXPECT_TRUE(float_window().visible);
  EXPECT_EQ(float_window().size, (LogicalSize{60, 36}));
  EXPECT_DOUBLE_EQ(float_window().x, GetParam().x);
  EXPECT_DOUBLE_EQ(float_window().y, GetParam().y);
}

// The expected corner is worked out in logical pixels: physical position and size are divided by
// the scale, then x = left + width - 60 - 20 and y = top + (height - 36) / 2. For the monitor
// above and left at scale 1.5, left is -2880 / 1.5 = -1920 and top is -1080, so x = -1920 + 1920 -
// 80 = -80 and y = -1080 + 522 = -558. For height 767, y = 731 / 2 = 365.5, which must not be
// rounded.
INSTANTIATE_TEST_SUITE_P(
    Monitors, FloatPlacementTest,
    ::testing::Values(PlacementCase{"full_hd_at_scale_1", {0, 0, 1920, 1080, 1.0}, 1840, 522},
                      PlacementCase{"physical_2880x1620_at_scale_1_5", {0, 0, 2880, 1620, 1.5}, 1840, 522},
                      PlacementCase{"second_monitor_left_of_the_first", {-1920, 0, 1920, 1080, 1.0}, -80, 522},
                      PlacementCase{
                          "second_monitor_above_and_left_at_scale_1_5", {-2880, -1620, 2880, 1620, 1.5}, -80, -558},
                      PlacementCase{"second_monitor_right_at_scale_2", {3840, 0, 3840, 2160, 2.0}, 3760, 522},
                      PlacementCase{"odd_logical_height_keeps_the_half_pixel", {0, 0, 1366, 767, 1.0}, 1286, 365.5}),
    [](const auto& info) { return info.param.name; });

// --- a step that fails stops the procedure; the steps before it stay done ---------------------

struct BackgroundFailureCase {
  std::string name;
  std::function<void(FakeShell&)> arrange;
  std::optional<std::string> error;  // nullopt: the procedure succeeds
  // Read only while the main window exists, so the value in the missing-window case has no effect.
  bool main_visible;
  bool float_visible;
  bool float_sized;   // has the float been given its 60 × 36 size
  bool float_placed;  // has the float been moved to the screen edge
};

class BackgroundFailureTest : public WindowProcedureTest,
                              public ::testing::WithParamInterface<BackgroundFailureCase> {};

TEST_P(BackgroundFailureTest, ReportsTheStepAndKeepsWhatWasDone) {
  const auto& c = GetParam();
  // A size the procedure does not set, so 60 × 36 afterwards proves that the resize step ran.
  float_window().size = {1, 1};
  c.arrange(shell);
  auto result = background_main_window(app, true);
  if (c.error) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), *c.error);
  } else {
    // The message is built only when the check fails, so error() is not read from a result that
    // holds a value.
    EXPECT_TRUE(result.has_value()) << result.error();
  }
  if (shell.has_window("main")) EXPECT_EQ(main_window().visible, c.main_visible);
  if (shell.has_window("recording-float")) {
    EXPECT_EQ(float_window().visible, c.float_visible);
    EXPECT_EQ(float_window().size == (LogicalSize{60, 36}), c.float_sized);
    EXPECT_EQ(float_window().x == 1840 && float_window().y == 522, c.float_placed);
  }
}

// The flags trace the order of the steps: hide main, resize the float, read the monitor, position,
// show. A missing monitor, for example, leaves main hidden and the float at 60 × 36 but not moved,
// while a failed show leaves it sized and placed but unseen.
INSTANTIATE_TEST_SUITE_P(
    Steps, BackgroundFailureTest,
    ::testing::Values(
        BackgroundFailureCase{"main_window_missing", [](FakeShell& s) { s.windows.erase("main"); },
                              "Main window not found.", true, false, false, false},
        BackgroundFailureCase{"hiding_main_fails", [](FakeShell& s) { s.failures["hide:main"] = "no luck"; },
                              "Failed to hide main window: no luck", true, false, false, false},
        BackgroundFailureCase{"float_missing", [](FakeShell& s) { s.windows.erase("recording-float"); },
                              "Recording float window not found.", false, false, false, false},
        BackgroundFailureCase{"resizing_float_fails",
                              [](FakeShell& s) { s.failures["size:recording-float"] = "too small"; },
                              "Failed to resize recording float: too small", false, false, false, false},
        BackgroundFailureCase{"no_monitor", [](FakeShell& s) { s.monitor.reset(); }, "No monitor found.", false, false,
                              true, false},
        BackgroundFailureCase{"monitor_unreadable", [](FakeShell& s) { s.monitor_error = "display gone"; },
                              "Failed to read monitor: display gone", false, false, true, false},
        BackgroundFailureCase{"positioning_fails",
                              [](FakeShell& s) { s.failures["position:recording-float"] = "off screen"; },
                              "Failed to position recording float: off screen", false, false, true, false},
        BackgroundFailureCase{"showing_float_fails",
                              [](FakeShell& s) { s.failures["show:recording-float"] = "unmappable"; },
                              "Failed to show recording float: unmappable", false, false, true, true},
        BackgroundFailureCase{"shadow_and_transparency_failures_are_ignored",
                              [](FakeShell& s) {
                                // Shadow and transparency affect only the look, so with both
                                // failing the float is still sized, placed and shown.
                                s.failures["shadow:recording-float"] = "no compositor";
                                s.failures["transparent:recording-float"] = "no alpha";
                              },
                              std::nullopt, false, true, true, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(WindowProcedureTest, BackgroundTurnsTheFloatShadowOffAndItsBackgroundTransparent) {
  // Both start at the opposite of the wanted value, so the fake's defaults cannot make the test
  // pass.
  float_window().shadow = true;
  float_window().transparent = false;
  ASSERT_TRUE(background_main_window(app, true));
  EXPECT_FALSE(float_window().shadow);
  EXPECT_TRUE(float_window().transparent);
  // Showing the float must not move the keyboard focus to it.
  EXPECT_FALSE(float_window().focused);
}

// --- without a recording the float never shows ------------------------------------------------

TEST_F(WindowProcedureTest, WithoutRecordingHidesMainAndAShownFloatAndNeverShowsIt) {
  float_window().visible = true;
  // Catches a show that a later hide would cover up.
  shell.failures["show:recording-float"] = "the float must not be shown";
  ASSERT_TRUE(background_main_window(app, false));
  EXPECT_FALSE(main_window().visible);
  EXPECT_FALSE(float_window().visible);
}

TEST_F(WindowProcedureTest, WithoutRecordingAMissingOrStuckFloatDoesNotMatter) {
  shell.failures["hide:recording-float"] = "stuck";
  EXPECT_TRUE(background_main_window(app, false));
  shell.windows.erase("recording-float");
  // The first call has already hidden the main window, so this also shows that hiding it again is
  // no error.
  EXPECT_TRUE(background_main_window(app, false));
  EXPECT_FALSE(main_window().visible);
}

// --- restore -------------------------------------------------------------------------------------

TEST_F(WindowProcedureTest, RestoreShowsUnminimizesAndFocusesAMinimizedMainAndHidesTheFloat) {
  main_window().minimized = true;
  main_window().focused = false;
  float_window().visible = true;
  ASSERT_TRUE(restore_main_window(app));
  EXPECT_TRUE(main_window().visible);
  EXPECT_FALSE(main_window().minimized);
  EXPECT_TRUE(main_window().focused);
  EXPECT_FALSE(float_window().visible);
}

TEST_F(WindowProcedureTest, RestoreAfterBackgroundBringsTheMainWindowBack) {
  ASSERT_TRUE(background_main_window(app, true));
  ASSERT_TRUE(restore_main_window(app));
  EXPECT_TRUE(main_window().visible);
  EXPECT_TRUE(main_window().focused);
  EXPECT_FALSE(float_window().visible);
}

struct RestoreFailureCase {
  std::string name;
  std::function<void(FakeShell&)> arrange;
  std::optional<std::string> error;
  bool main_visible;
  bool main_focused;
};

class RestoreFailureTest : public WindowProcedureTest, public ::testing::WithParamInterface<RestoreFailureCase> {};

TEST_P(RestoreFailureTest, ReportsTheStepAndKeepsWhatWasDone) {
  const auto& c = GetParam();
  // The windows start opposite to a finished restore, so a true flag in the table can come only
  // from a step that ran.
  main_window().visible = false;
  main_window().focused = false;
  main_window().minimized = true;
  float_window().visible = true;
  c.arrange(shell);
  auto result = restore_main_window(app);
  if (c.error) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), *c.error);
  } else {
    EXPECT_TRUE(result.has_value()) << result.error();
  }
  if (shell.has_window("main")) {
    EXPECT_EQ(main_window().visible, c.main_visible);
    EXPECT_EQ(main_window().focused, c.main_focused);
  }
  // A float that is gone or refuses to hide cannot be checked; in the other cases, even with main
  // missing, it must be hidden.
  if (shell.has_window("recording-float") && !shell.failures.contains("hide:recording-float")) {
    EXPECT_FALSE(float_window().visible) << "the float is hidden first, whatever follows";
  }
}

// The float is hidden first, then main is looked up, shown and focused. A failed show therefore
// leaves main unseen and unfocused, and a failed focus leaves it visible. Failures of the float or
// of unminimizing do not stop the restore, which still ends with main visible and focused.
INSTANTIATE_TEST_SUITE_P(
    Steps, RestoreFailureTest,
    ::testing::Values(
        RestoreFailureCase{"main_window_missing", [](FakeShell& s) { s.windows.erase("main"); },
                           "Main window not found.", false, false},
        RestoreFailureCase{"showing_main_fails", [](FakeShell& s) { s.failures["show:main"] = "unmappable"; },
                           "Failed to show main window: unmappable", false, false},
        RestoreFailureCase{"focusing_main_fails", [](FakeShell& s) { s.failures["focus:main"] = "refused"; },
                           "Failed to focus main window: refused", true, false},
        RestoreFailureCase{"unminimize_failure_is_ignored",
                           [](FakeShell& s) { s.failures["unminimize:main"] = "refused"; }, std::nullopt, true, true},
        RestoreFailureCase{"float_that_cannot_hide_is_ignored",
                           [](FakeShell& s) { s.failures["hide:recording-float"] = "stuck"; }, std::nullopt, true,
                           true},
        RestoreFailureCase{"missing_float_is_ignored", [](FakeShell& s) { s.windows.erase("recording-float"); },
                           std::nullopt, true, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestova::window_lifecycle
