// The web view's microphone permission: the handler the set-up installs, the store it keeps
// across starts, and reset_microphone_permission.
#include "webview_permissions/microphone_permission.h"

#include <gtest/gtest.h>

#include <future>
#include <map>

#include "diagnostics/capture_trace_log.h"
#include "diagnostics/file_io.h"
#include "lib/dispatcher.h"
#include "lib/paths.h"
#include "lib/setup.h"
#include "support/fake_shell.h"
#include "support/temp_home.h"
#include "webview_permissions/commands.h"

namespace kestova::webview_permissions {
namespace {

using namespace std::chrono_literals;

constexpr char kAppOrigin[] = "kestova-app://localhost";
constexpr char kOtherOrigin[] = "https://meet.example.com";

std::filesystem::path store_file() { return paths::app_data_dir() / "webview" / "permissions.json"; }

// ASSERT_TRUE leaves only this helper when the write fails, so the calling test goes on. The
// folder is made first because a fresh home may not have it yet.
void write_store(const Json& microphone) {
  std::filesystem::create_directories(store_file().parent_path());
  ASSERT_TRUE(diagnostics::file_io::write_file(store_file(), Json{{"microphone", microphone}}.dump()));
}

using Decisions = std::map<std::string, std::string>;

// A store that cannot be read counts as no decisions, while text that is not JSON or lacks the
// microphone key makes parse or at() throw and fails the test.
Decisions stored_microphone() {
  const auto text = diagnostics::file_io::read_file(store_file());
  return text ? Json::parse(*text).at("microphone").get<Decisions>() : Decisions();
}

class MicrophonePermission : public ::testing::Test {
 protected:
  MicrophonePermission() {
    bind_commands(registry);
    (void)diagnostics::init_capture_trace_log();
  }

  // Sends the command through the dispatcher as a page of the given origin would, then blocks
  // until the callback has filled the promise. The callback holds the promise by reference, so
  // this function must not return before the answer is in.
  CommandOutcome reset_from(const std::string& origin) {
    std::promise<CommandOutcome> answer;
    auto future = answer.get_future();
    dispatcher.invoke(Caller{"main", origin}, "reset_microphone_permission", Json::object(),
                      [&answer](CommandOutcome outcome) { answer.set_value(std::move(outcome)); });
    return future.get();
  }

  std::string trace_log() {
    const auto path = diagnostics::capture_trace_log().path();
    return path ? diagnostics::file_io::read_file(*path).value_or("") : "";
  }

  // Declared first, so it is built before the shell and the context and removed after the pool and
  // the dispatcher are gone.
  testing::TempHome home;
  testing::FakeShell shell;
  AppContext app{shell};
  CommandRegistry registry;
  TaskPool pool;
  Dispatcher dispatcher{registry, app, pool};
};

TEST_F(MicrophonePermission, StartUpClearsADenyOfTheAppAndKeepsOthers) {
  // Two app origins and two others, so the result shows that the app's denies turn to allow while
  // the external deny and allow stay as written.
  write_store({{kAppOrigin, "deny"},
               {"http://127.0.0.1:5173", "deny"},
               {kOtherOrigin, "deny"},
               {"https://other.example.com", "allow"}});
  ASSERT_TRUE(run_setup(app));
  EXPECT_EQ(stored_microphone(), (Decisions{{kAppOrigin, "allow"},
                                            {"http://127.0.0.1:5173", "allow"},
                                            {kOtherOrigin, "deny"},
                                            {"https://other.example.com", "allow"}}));
}

TEST_F(MicrophonePermission, EachWindowGrantsTheAppAndRemembersIt) {
  // The app's own origin is left out, so the entry found at the end was put there by the program
  // and not by this store.
  write_store({{kOtherOrigin, "deny"}, {"https://other.example.com", "allow"}});
  ASSERT_TRUE(run_setup(app));
  for (const char* window : {"main", "recording-float"}) {
    const auto& decide = shell.microphone_handlers.at(window);
    EXPECT_TRUE(decide(kAppOrigin)) << window;
    // No stored entry names this port, so the grant rests on the host.
    EXPECT_TRUE(decide("http://127.0.0.1:41234")) << window;
    EXPECT_FALSE(decide(kOtherOrigin)) << window;
    EXPECT_TRUE(decide("https://other.example.com")) << window;
    EXPECT_FALSE(decide("https://never.example.com")) << window;
  }
  EXPECT_EQ(stored_microphone().at(kAppOrigin), "allow");
  // An unknown external page is refused without an entry, so the refusal does not become a stored
  // deny.
  EXPECT_FALSE(stored_microphone().contains("https://never.example.com"));
}

TEST_F(MicrophonePermission, TheStoreIsTheUsersAlone) {
  ASSERT_TRUE(run_setup(app));
  EXPECT_TRUE(shell.microphone_handlers.at("main")(kAppOrigin));
  // The mask keeps the nine read, write and execute bits and drops set-uid, set-gid and sticky, so
  // a folder with mode 02700 compares equal to owner_all.
  const auto mode = [](const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
  };
  using std::filesystem::perms;
  EXPECT_EQ(mode(store_file().parent_path()), perms::owner_all);
  EXPECT_EQ(mode(paths::app_data_dir()), perms::owner_all);
  EXPECT_EQ(mode(store_file()), perms::owner_read | perms::owner_write);
}

TEST_F(MicrophonePermission, AnUnreadableStoreIsEmptyAndIsReplacedOnTheNextDecision) {
  std::filesystem::create_directories(store_file().parent_path());
  ASSERT_TRUE(diagnostics::file_io::write_file(store_file(), "{not json"));
  ASSERT_TRUE(run_setup(app));
  EXPECT_FALSE(shell.microphone_handlers.at("main")(kOtherOrigin));
  EXPECT_EQ(reset_from(kAppOrigin), CommandOutcome(Json()));
  // stored_microphone() would throw on the broken text, so reading one entry here shows that the
  // whole file was replaced.
  EXPECT_EQ(stored_microphone(), (Decisions{{kAppOrigin, "allow"}}));
}

TEST_F(MicrophonePermission, ResetAllowsTheCallingAppPage) {
  write_store({{kAppOrigin, "deny"}, {"http://127.0.0.1:5173", "deny"}});
  EXPECT_EQ(reset_from(kAppOrigin), CommandOutcome(Json()));
  EXPECT_TRUE(reset_microphone_permission(app, Caller{"main", "http://127.0.0.1:5173"}));
  EXPECT_EQ(stored_microphone(), (Decisions{{kAppOrigin, "allow"}, {"http://127.0.0.1:5173", "allow"}}));
  const std::string log = trace_log();
  EXPECT_NE(log.find("[MicrophonePermission] Qt WebEngine recovery started"), std::string::npos) << log;
  EXPECT_NE(log.find("[MicrophonePermission] Qt WebEngine recovery completed"), std::string::npos) << log;
}

TEST_F(MicrophonePermission, ResetFromAnExternalPageIsRefusedAndChangesNothing) {
  write_store({{kOtherOrigin, "deny"}});
  // The bridge refuses the page before the command runs; the command refuses it as well.
  EXPECT_EQ(reset_from(kOtherOrigin),
            CommandOutcome(std::unexpected("Command reset_microphone_permission not allowed for this page")));
  // reset_from() stops at the dispatcher's refusal, so a direct call is needed to reach the
  // function's own check.
  const auto refused = reset_microphone_permission(app, Caller{"main", kOtherOrigin});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Microphone recovery is restricted to app pages.");
  EXPECT_EQ(stored_microphone(), (Decisions{{kOtherOrigin, "deny"}}));
  EXPECT_EQ(trace_log().find("[MicrophonePermission]"), std::string::npos);
}

TEST_F(MicrophonePermission, ResetGivesUpWhenTheWebViewNeverAnswers) {
  // The fake shell now collects main-thread tasks and does not run them, so no answer can arrive
  // within the 200 ms limit.
  shell.hold_main_thread_tasks = true;
  const auto reset = reset_microphone_permission(app, Caller{"main", kAppOrigin}, 200ms);
  ASSERT_FALSE(reset);
  EXPECT_EQ(reset.error(), "Microphone permission recovery did not complete: timed out waiting for the web view");
  EXPECT_NE(trace_log().find("[MicrophonePermission] Qt WebEngine recovery failed: Microphone permission recovery "
                             "did not complete"),
            std::string::npos);
  // The waiting call has returned by now, so a task must not depend on that call's local
  // variables.
  for (auto& task : shell.main_thread_tasks) task();  // the late answer is dropped harmlessly
}

TEST_F(MicrophonePermission, ResetReportsAStoreThatCannotBeWritten) {
  // A file cannot be written over a folder, so the store fails even for a user whom file
  // permissions do not stop.
  std::filesystem::create_directories(store_file());  // a folder where the file should go
  const auto reset = reset_from(kAppOrigin);
  ASSERT_FALSE(reset);
  EXPECT_NE(trace_log().find("[MicrophonePermission] Qt WebEngine recovery failed: "), std::string::npos);
}

}  // namespace
}  // namespace kestova::webview_permissions
