#include <gtest/gtest.h>

#include <future>

#include "lib/app_context.h"
#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "support/fake_shell.h"
#include "support/temp_home.h"
#include "window_lifecycle/window_commands.h"

namespace kestova::window_lifecycle {
namespace {

const Caller kMain{"main", "kestova-app://localhost"};
const Caller kFloat{"recording-float", "kestova-app://localhost"};

class WindowCommandTest : public ::testing::Test {
 protected:
  WindowCommandTest() { bind_commands(registry); }

  // Blocks until the outcome is in, which also keeps the promise alive for the callback that
  // refers to it. A command that never answers would hang the test here.
  CommandOutcome call(std::string_view name, const Json& args = Json::object(), const Caller& caller = kMain) {
    std::promise<CommandOutcome> answer;
    auto future = answer.get_future();
    dispatcher.invoke(caller, name, args, [&answer](CommandOutcome outcome) { answer.set_value(std::move(outcome)); });
    return future.get();
  }
  void report_recording(bool active, const Caller& caller = kMain) {
    ASSERT_EQ(call("set_desktop_recording_active", Json{{"active", active}}, caller), CommandOutcome(Json()));
  }
  testing::FakeWindow& main_window() { return shell.windows.at("main"); }
  testing::FakeWindow& float_window() { return shell.windows.at("recording-float"); }

  // Members are built in this order and destroyed in reverse, so the dispatcher goes before the
  // registry, context and pool it was given.
  testing::FakeShell shell;
  AppContext app{shell};
  CommandRegistry registry;
  TaskPool pool;
  Dispatcher dispatcher{registry, app, pool};
};

TEST_F(WindowCommandTest, BackgroundWhileRecordingShowsTheFloatAtTheRightEdge) {
  report_recording(true);
  EXPECT_EQ(call("background_main_window_command"), CommandOutcome(Json()));
  EXPECT_FALSE(main_window().visible);
  EXPECT_TRUE(float_window().visible);
  // The float is 60 × 36 and sits 20 from the right edge of a 1920 × 1080 monitor at scale 1: 1920
  // - 60 - 20 = 1840 and (1080 - 36) / 2 = 522.
  EXPECT_EQ(float_window().x, 1840);
  EXPECT_EQ(float_window().y, 522);
}

TEST_F(WindowCommandTest, BackgroundAfterRecordingReportedFalseNeverShowsTheFloat) {
  report_recording(true);
  report_recording(false);
  // A hidden float at the end would not rule out a short appearance, so an attempt to show it is
  // made to fail as well.
  shell.failures["show:recording-float"] = "the float must not be shown";
  EXPECT_EQ(call("background_main_window_command"), CommandOutcome(Json()));
  EXPECT_FALSE(main_window().visible);
  EXPECT_FALSE(float_window().visible);
}

TEST_F(WindowCommandTest, TheLastReportWinsWhicheverWindowSentIt) {
  report_recording(true, kMain);
  // One flag serves both windows, so a report from the float can end a recording that the main
  // window reported.
  report_recording(false, kFloat);
  EXPECT_FALSE(app.lifecycle.recording_active());
  report_recording(true, kFloat);
  EXPECT_TRUE(app.lifecycle.recording_active());
}

TEST_F(WindowCommandTest, ProcedureErrorsReachTheCallerUnchanged) {
  report_recording(true);
  shell.monitor.reset();
  EXPECT_EQ(call("background_main_window_command"), CommandOutcome(std::unexpected("No monitor found.")));
  shell.failures["focus:main"] = "refused";
  EXPECT_EQ(call("restore_main_window_command"),
            CommandOutcome(std::unexpected("Failed to focus main window: refused")));
}

TEST_F(WindowCommandTest, RestoreBringsBackAMinimizedMainWindowAndHidesTheFloat) {
  main_window().minimized = true;
  main_window().focused = false;
  float_window().visible = true;
  EXPECT_EQ(call("restore_main_window_command"), CommandOutcome(Json()));
  EXPECT_TRUE(main_window().visible);
  EXPECT_FALSE(main_window().minimized);
  EXPECT_TRUE(main_window().focused);
  EXPECT_FALSE(float_window().visible);
}

TEST_F(WindowCommandTest, HidingTheFloatNeverFails) {
  float_window().visible = true;
  EXPECT_EQ(call("hide_recording_float_command", Json::object(), kFloat), CommandOutcome(Json()));
  EXPECT_FALSE(float_window().visible);
  // A stuck float and a missing one both answer with success, so the calling page gets no error to
  // handle.
  shell.failures["hide:recording-float"] = "stuck";
  EXPECT_EQ(call("hide_recording_float_command"), CommandOutcome(Json()));
  shell.windows.erase("recording-float");
  EXPECT_EQ(call("hide_recording_float_command"), CommandOutcome(Json()));
}

TEST_F(WindowCommandTest, QuitEndsTheProgramWithCodeZero) {
  report_recording(true);
  (void)call("quit_app_completely");
  EXPECT_EQ(shell.exit_code, 0);
}

// The close handler that set-up attaches to the main window.
class MainWindowCloseTest : public WindowCommandTest {
 protected:
  // home is a member, so it exists before this body runs the set-up.
  MainWindowCloseTest() {
    EXPECT_TRUE(run_setup(app));
    EXPECT_TRUE(main_window().close_handler);
  }
  testing::TempHome home;
};

TEST_F(MainWindowCloseTest, ClosingWhileRecordingBackgroundsWithTheFloat) {
  report_recording(true);
  main_window().close_handler();
  EXPECT_FALSE(main_window().visible);
  EXPECT_TRUE(float_window().visible);
  EXPECT_EQ(float_window().x, 1840);
  EXPECT_FALSE(shell.exit_code.has_value());
}

TEST_F(MainWindowCloseTest, WithoutATrayClosingQuitsUnlessARecordingRuns) {
  shell.tray_shown = false;
  report_recording(true);
  main_window().close_handler();
  EXPECT_TRUE(float_window().visible) << "the float leads back to the window";
  EXPECT_FALSE(shell.exit_code.has_value());

  report_recording(false);
  main_window().close_handler();
  EXPECT_EQ(shell.exit_code, 0);
}

TEST_F(MainWindowCloseTest, ClosingDropsBackgroundErrorsAndKeepsRunning) {
  report_recording(true);
  // The main window is hidden before the float is shown, so this failure leaves neither on screen,
  // and the restore below must still work.
  shell.failures["show:recording-float"] = "unmappable";
  main_window().close_handler();
  EXPECT_FALSE(main_window().visible);
  EXPECT_FALSE(float_window().visible);
  EXPECT_FALSE(shell.exit_code.has_value());
  EXPECT_EQ(call("restore_main_window_command"), CommandOutcome(Json())) << "the main window can still come back";
  EXPECT_TRUE(main_window().visible);
}

TEST_F(WindowCommandTest, AnOfferNotificationHasTwoButtonsAndTellsThePagesWhichWasPressed) {
  const Json args{{"title", "Kestova Penvale"},
                  {"body", "Zoom Meeting is using your microphone — record this meeting?"},
                  {"acceptLabel", "Record"},
                  {"dismissLabel", "Not now"}};
  ASSERT_EQ(call("show_offer_notification", args), CommandOutcome(Json()));
  ASSERT_EQ(shell.notifications.size(), 1U);
  const auto& shown = shell.notifications[0];
  EXPECT_EQ(shown.title, "Kestova Penvale");
  EXPECT_EQ(shown.body, "Zoom Meeting is using your microphone — record this meeting?");
  ASSERT_EQ(shown.actions.size(), 2U);
  EXPECT_EQ(std::pair(shown.actions[0].id, shown.actions[0].text),
            std::pair(std::string("accept"), std::string("Record")));
  EXPECT_EQ(std::pair(shown.actions[1].id, shown.actions[1].text),
            std::pair(std::string("dismiss"), std::string("Not now")));
  shown.on_action("accept");
  EXPECT_EQ(shell.events_so_far().back(),
            (std::pair<std::string, Json>{std::string(kOfferNotificationActionEvent), Json{{"action", "accept"}}}));

  shell.failures["notification"] = "The desktop shows no notifications.";
  EXPECT_EQ(call("show_offer_notification", args).error(), "The desktop shows no notifications.");
}

}  // namespace
}  // namespace kestova::window_lifecycle
