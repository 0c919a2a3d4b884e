#include "window_lifecycle/tray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fake_shell.h"
#include "window_lifecycle/quit_request.h"

namespace kestova::window_lifecycle {
namespace {

class TrayTest : public ::testing::Test {
 protected:
  // A constructor cannot use the ASSERT macros, which return, so these checks record a failure and
  // do not leave the constructor.
  TrayTest() {
    EXPECT_TRUE(create_tray(app));
    EXPECT_TRUE(shell.tray.has_value());
  }
  testing::FakeWindow& main_window() { return shell.windows.at("main"); }
  testing::FakeWindow& float_window() { return shell.windows.at("recording-float"); }
  // Main window in the background with the float showing, as during a recording.
  void background() {
    main_window().visible = false;
    main_window().focused = false;
    main_window().minimized = true;
    float_window().visible = true;
  }

  // app is built from shell, so shell must be declared first.
  testing::FakeShell shell;
  AppContext app{shell};
};

TEST_F(TrayTest, HasTheProductTooltipAndTheTwoMenuItems) {
  EXPECT_EQ(shell.tray->tooltip, "Kestova Penvale");
  ASSERT_EQ(shell.tray->menu.size(), 2u);
  EXPECT_EQ(shell.tray->menu[0].id, "show");
  EXPECT_EQ(shell.tray->menu[0].text, "Open app");
  EXPECT_EQ(shell.tray->menu[1].id, "quit");
  EXPECT_EQ(shell.tray->menu[1].text, "Quit completely");
}

struct RestoreAction {
  std::string name;
  std::function<void(const TrayConfig&)> act;
};

class TrayRestoreTest : public TrayTest, public ::testing::WithParamInterface<RestoreAction> {};

TEST_P(TrayRestoreTest, RestoresTheMainWindowAndHidesTheFloat) {
  background();
  GetParam().act(*shell.tray);
  EXPECT_TRUE(main_window().visible);
  EXPECT_FALSE(main_window().minimized);
  EXPECT_TRUE(main_window().focused);
  EXPECT_FALSE(float_window().visible);
  EXPECT_FALSE(shell.exit_code.has_value());
}

TEST_P(TrayRestoreTest, DropsRestoreErrors) {
  background();
  // The restore hides the float before it shows the main window, so this failure leaves both
  // hidden.
  shell.failures["show:main"] = "unmappable";
  GetParam().act(*shell.tray);
  EXPECT_FALSE(main_window().visible);
  EXPECT_FALSE(float_window().visible);
  // main_window() has nothing to return from here on, so only the exit code is read after the
  // second restore.
  shell.windows.erase("main");
  GetParam().act(*shell.tray);
  EXPECT_FALSE(shell.exit_code.has_value());
}

INSTANTIATE_TEST_SUITE_P(Actions, TrayRestoreTest,
                         ::testing::Values(RestoreAction{"menu_open_app",
                                                         [](const TrayConfig& t) { t.on_menu("show"); }},
                                           RestoreAction{"left_click", [](const TrayConfig& t) { t.on_left_click(); }}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TrayTest, QuitCompletelyWithoutARecordingEndsTheProgramAtOnce) {
  shell.tray->on_menu("quit");
  EXPECT_EQ(shell.exit_code, 0);
  EXPECT_TRUE(shell.events.empty());
}

// During a recording the pages are told first, so that it pauses and saves its last audio; the
// program ends when a page asks again (quit_app_completely, or a second quit) or at the limit.
TEST(TrayQuit, DuringARecordingThePagesSettleItFirst) {
  struct Case {
    const char* name;
    std::function<void(testing::FakeShell&)> then;
  };
  const std::vector<Case> cases = {
      {"the settle limit passes",
       [](testing::FakeShell& shell) {
         ASSERT_EQ(shell.delayed_tasks.size(), 1u);
         EXPECT_EQ(shell.delayed_tasks[0].first, kQuitSettleLimit);
         shell.delayed_tasks[0].second();
       }},
      {"quit is chosen again", [](testing::FakeShell& shell) { shell.tray->on_menu("quit"); }},
  };
  for (const auto& c : cases) {
    testing::FakeShell shell;
    AppContext app{shell};
    ASSERT_TRUE(create_tray(app));
    app.lifecycle.set_recording_active(true);
    shell.tray->on_menu("quit");
    EXPECT_FALSE(shell.exit_code.has_value()) << c.name;
    ASSERT_EQ(shell.events.size(), 1u) << c.name;
    EXPECT_EQ(shell.events[0].first, kQuitRequestedEvent) << c.name;
    c.then(shell);
    EXPECT_EQ(shell.exit_code, 0) << c.name;
  }
}

TEST_F(TrayTest, AnUnknownMenuItemDoesNothing) {
  background();
  // An id outside the menu must lead to neither a restore nor a quit.
  shell.tray->on_menu("settings");
  EXPECT_FALSE(main_window().visible);
  EXPECT_FALSE(shell.exit_code.has_value());
}

}  // namespace
}  // namespace kestova::window_lifecycle
