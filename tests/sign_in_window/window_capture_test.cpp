#include "sign_in_window/window_capture.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "support/fake_shell.h"

namespace kestova::sign_in_window {
namespace {

using namespace std::chrono_literals;

constexpr WindowKind kKind{.label = "oauth-microsoft",
                           .title = "Sign in with Microsoft",
                           .inner_size = {560, 740},
                           .wait_limit = 5s,
                           .provider = "Microsoft"};

// Navigations to ".../callback" are the callback; their query is the result.
std::optional<WindowOutcome> judge(const std::string& target) {
  const std::size_t at = target.find("/callback?");
  if (at == std::string::npos) return std::nullopt;
  return Json(target.substr(at + 10));
}

class WindowCaptureTest : public ::testing::Test {
 protected:
  testing::FakeShell shell;
  std::atomic<int> fronted{0};
  WindowHooks hooks{.shell = shell,
                    .on_main_thread = [](std::function<ShellStatus()> action) { return action(); },
                    .bring_main_window_to_front = [this] { ++fronted; },
                    .settle_after_close = 1ms};

  std::future<WindowOutcome> start(WindowKind kind = kKind) {
    return std::async(std::launch::async, [this, kind] {
      close_leftover_window(kind, hooks);
      return run_sign_in_window(kind, "https://login.test/start", judge, hooks);
    });
  }
  void wait_for_window() {
    for (int i = 0; i < 500 && !shell.has_window(kKind.label); ++i) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(shell.has_window(kKind.label));
  }
};

TEST_F(WindowCaptureTest, TheCallbackIsBlockedAndEndsTheWait) {
  auto outcome = start();
  wait_for_window();
  EXPECT_EQ(shell.windows.at("oauth-microsoft").title, "Sign in with Microsoft");
  EXPECT_EQ(shell.windows.at("oauth-microsoft").size, (LogicalSize{560, 740}));
  EXPECT_EQ(shell.navigate_sign_in_window(kKind.label, "https://login.test/step"), true);
  EXPECT_EQ(shell.navigate_sign_in_window(kKind.label, "https://app.test/callback?code=1"), false);
  // A second callback from the page while its window goes is blocked too, and changes nothing.
  EXPECT_EQ(shell.last_navigation_handler()("https://app.test/callback?code=2"), false);
  EXPECT_EQ(shell.last_navigation_handler()("https://login.test/elsewhere"), true);
  ASSERT_EQ(outcome.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(outcome.get(), WindowOutcome(Json("code=1")));
  EXPECT_FALSE(shell.has_window(kKind.label));
  EXPECT_EQ(fronted, 1);
}

TEST_F(WindowCaptureTest, AClosedWindowCancelsAtOnce) {
  auto outcome = start();
  wait_for_window();
  shell.close_sign_in_window(kKind.label);
  ASSERT_EQ(outcome.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(outcome.get(), WindowOutcome(std::unexpected("Microsoft sign-in was cancelled.")));
  EXPECT_EQ(fronted, 1);
}

TEST_F(WindowCaptureTest, NothingInTimeEndsWithTheTimeOutAndClosesTheWindow) {
  WindowKind quick = kKind;
  quick.wait_limit = 100ms;
  auto outcome = start(quick);
  ASSERT_EQ(outcome.wait_for(3s), std::future_status::ready);
  EXPECT_EQ(outcome.get(), WindowOutcome(std::unexpected("Microsoft sign-in timed out.")));
  EXPECT_FALSE(shell.has_window(kKind.label));
  EXPECT_EQ(shell.opened_sign_in_urls(), std::vector<std::string>{"https://login.test/start"});
}

TEST_F(WindowCaptureTest, ANewSignInClosesTheOldWindowWhoseCallThenEndsCancelled) {
  auto first = start();
  wait_for_window();
  auto second = start();
  ASSERT_EQ(first.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(first.get(), WindowOutcome(std::unexpected("Microsoft sign-in was cancelled.")));
  for (int i = 0; i < 500 && shell.opened_sign_in_urls().size() < 2; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(shell.navigate_sign_in_window(kKind.label, "https://app.test/callback?code=2"), false);
  ASSERT_EQ(second.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(second.get(), WindowOutcome(Json("code=2")));
}

TEST_F(WindowCaptureTest, AWindowThatCannotOpenFailsWithItsReason) {
  shell.failures["open_sign_in:oauth-microsoft"] = "no display";
  EXPECT_EQ(start().get(), WindowOutcome(std::unexpected("Failed to open Microsoft sign-in window: no display")));
  EXPECT_EQ(fronted, 0);
}

}  // namespace
}  // namespace kestova::sign_in_window
