/*
 * Runs program set-up against a fake shell and a temporary home, then inspects the windows, tray,
 * log and files it leaves behind. The failure tests plant an error in the shell or an obstacle on
 * disk first, and separate problems that are logged and passed over from the one that ends set-up.
 * Close handling is tested by calling the handler that set-up installed.
 */
#include "lib/setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fake_shell.h"
#include "support/temp_home.h"

namespace kestova {
namespace {

class SetupTest : public ::testing::Test {
 protected:
  testing::TempHome home;
  testing::FakeShell shell;
  AppContext app{shell};
};

TEST_F(SetupTest, TitlesTheMainWindowAndMakesTheFloatShadowlessAndTransparent) {
  // Cleared first, so the title checked below can only come from run_setup.
  shell.windows["main"].title = "";
  ASSERT_TRUE(run_setup(app));
  EXPECT_EQ(shell.windows["main"].title, "Kestova Penvale");
  EXPECT_FALSE(shell.windows["recording-float"].shadow);
  EXPECT_TRUE(shell.windows["recording-float"].transparent);
}

// Failures are keyed by step and window. The transparency and the close handler are checked
// because they must still be applied although two other steps failed.
TEST_F(SetupTest, AWindowStepThatFailsIsReportedAndSetUpGoesOn) {
  shell.failures["title:main"] = "no title bar";
  shell.failures["shadow:recording-float"] = "no compositor";
  ::testing::internal::CaptureStderr();
  const auto result = run_setup(app);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(result);
  EXPECT_NE(log.find("[setup] main window title failed: no title bar\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[setup] recording float shadow failed: no compositor\n"), std::string::npos) << log;
  EXPECT_TRUE(shell.windows["recording-float"].transparent);
  EXPECT_TRUE(shell.windows["main"].close_handler);
}

TEST_F(SetupTest, ClosingTheMainWindowHidesItAndKeepsTheProgramRunning) {
  ASSERT_TRUE(run_setup(app));
  ASSERT_TRUE(shell.windows["main"].close_handler);
  // Calls the handler directly, as no real window exists to be closed; an exit code would mean
  // that the program was told to end.
  shell.windows["main"].close_handler();
  EXPECT_FALSE(shell.windows["main"].visible);
  EXPECT_FALSE(shell.windows["recording-float"].visible);
  EXPECT_FALSE(shell.exit_code.has_value());
}

TEST_F(SetupTest, CreatesTheTray) {
  ASSERT_TRUE(run_setup(app));
  EXPECT_TRUE(shell.tray.has_value());
}

// Unlike a window step, a tray failure is returned to the caller, with its text unchanged.
TEST_F(SetupTest, ATrayThatCannotBeMadeEndsSetUpWithItsError) {
  shell.failures["tray:"] = "Missing default window icon";
  auto result = run_setup(app);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Missing default window icon");
}

TEST_F(SetupTest, RegistersTheKestovaSchemeForTheUser) {
  ASSERT_TRUE(run_setup(app));
  EXPECT_TRUE(std::filesystem::is_regular_file(home.data_home() / "applications" / "com.kestova.mirelux.desktop"));
  EXPECT_TRUE(std::filesystem::is_regular_file(home.root() / "config" / "mimeapps.list"));
}

TEST_F(SetupTest, ASchemeThatCannotBeRegisteredIsReportedAndSetUpGoesOn) {
  // The parent folder must exist for the next line to create a plain file named applications,
  // which then blocks the folder of that name.
  std::filesystem::create_directories(home.data_home());
  std::ofstream(home.data_home() / "applications") << "a file where the folder should be";
  ::testing::internal::CaptureStderr();
  const auto result = run_setup(app);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(result);
  EXPECT_NE(log.find("[deep-link] register_all failed: Failed to create "), std::string::npos) << log;
  EXPECT_TRUE(shell.windows["main"].close_handler);
}

TEST_F(SetupTest, WindowsThatDoNotExistAreSkipped) {
  shell.windows.clear();
  EXPECT_TRUE(run_setup(app));
}

}  // namespace
}  // namespace kestova
