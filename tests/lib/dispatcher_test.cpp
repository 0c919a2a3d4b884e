/*
 * Drives the dispatcher through its callback interface and checks the answer a caller gets at each
 * stage: name lookup, caller permission, argument check, and the body itself. The fixture wires a
 * fake shell, an initially empty registry and a task pool to one dispatcher, and call turns the
 * callback into a return value. Tests bind small bodies to command names and watch whether, where
 * and how often at once they run.
 */
#include "lib/dispatcher.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <thread>

#include "lib/app_context.h"
#include "support/fake_shell.h"

namespace kestova {
namespace {

const Caller kMain{"main", "kestova-app://localhost"};

// Members are built in the order declared and destroyed in reverse, so the dispatcher goes first,
// while the registry, app and pool it was given still exist.
class DispatcherTest : public ::testing::Test {
 protected:
  // Works for both run modes: an inline command has set the promise before get is reached, while a
  // task sets it from a worker and get blocks until then. The callback must come exactly once;
  // without it get would wait for good, and a second set_value would throw.
  CommandOutcome call(const Caller& caller, std::string_view name, const Json& args = Json::object()) {
    std::promise<CommandOutcome> answer;
    auto future = answer.get_future();
    dispatcher.invoke(caller, name, args, [&answer](CommandOutcome outcome) { answer.set_value(std::move(outcome)); });
    return future.get();
  }

  testing::FakeShell shell;
  AppContext app{shell};
  CommandRegistry registry;
  TaskPool pool;
  Dispatcher dispatcher{registry, app, pool};
};

TEST_F(DispatcherTest, UnboundCommandsSayTheyAreNotAvailableYet) {
  EXPECT_EQ(call(kMain, "start_microphone_capture").error(), "Not available yet: start_microphone_capture");
}

// The unknown name is the bound one less its last letter, so matching by prefix would show up.
// Each refused caller has one half right: the first has the program's origin but another window,
// the second the main window but a foreign origin.
TEST_F(DispatcherTest, RejectsUnknownNamesAndCallersOutsideTheCapability) {
  registry.bind("capture_trace_log", [](const CommandCall&) -> CommandOutcome { return Json(); });
  EXPECT_EQ(call(kMain, "capture_trace_lo").error(), "Command capture_trace_lo not found");
  for (const Caller& caller :
       {Caller{"oauth-wechat", "kestova-app://localhost"}, Caller{"main", "http://127.0.0.1:9"}}) {
    auto outcome = call(caller, "capture_trace_log", Json{{"line", "x"}});
    ASSERT_FALSE(outcome.has_value());
    EXPECT_NE(outcome.error().find("not allowed"), std::string::npos);
  }
}

TEST_F(DispatcherTest, UpdaterOperationsOnlyForTheProgramsPagesAndOnlyTheUpdatersOwn) {
  const auto run = [this](const Caller& caller, std::string_view operation) {
    std::promise<CommandOutcome> answer;
    auto future = answer.get_future();
    dispatcher.run_updater_operation(
        caller, operation, Json{{"rid", 1}}, [](const Json&) {},
        [&answer](CommandOutcome outcome) { answer.set_value(std::move(outcome)); });
    return future.get();
  };
  for (const Caller& caller :
       {Caller{"oauth-wechat", "kestova-app://localhost"}, Caller{"main", "https://example.invalid"}}) {
    EXPECT_EQ(run(caller, "updater.install").error(), "updater.install not allowed");
  }
  EXPECT_EQ(run(kMain, "window.close").error(), "window.close not allowed");
  // This error comes from having no update to install, which shows that the permitted operation
  // got past the permission check.
  EXPECT_EQ(run(kMain, "updater.install").error(), "No downloaded update ready to install.");
}

TEST_F(DispatcherTest, ArgumentErrorsStopBeforeTheBodyRuns) {
  bool ran = false;
  registry.bind("capture_trace_log", [&](const CommandCall&) -> CommandOutcome {
    ran = true;
    return Json();
  });
  // The line argument is a number where text is expected, so the flag must stay false.
  EXPECT_FALSE(call(kMain, "capture_trace_log", Json{{"line", 7}}).has_value());
  EXPECT_FALSE(ran);
}

TEST_F(DispatcherTest, InlineCommandsRunOnTheCallingThreadAndTasksOnWorkers) {
  std::thread::id inline_thread, task_thread;
  registry.bind("capture_trace_log", [&](const CommandCall&) -> CommandOutcome {
    inline_thread = std::this_thread::get_id();
    return Json();
  });
  registry.bind("reset_microphone_permission", [&](const CommandCall&) -> CommandOutcome {
    task_thread = std::this_thread::get_id();
    return Json("done");
  });
  ASSERT_TRUE(call(kMain, "capture_trace_log", Json{{"line", "x"}}));
  // The "done" answer proves that the body ran; the thread comparison alone would not, since a
  // default-constructed id also differs from this thread's.
  EXPECT_EQ(call(kMain, "reset_microphone_permission").value(), Json("done"));
  EXPECT_EQ(inline_thread, std::this_thread::get_id());
  EXPECT_NE(task_thread, std::this_thread::get_id());
}

TEST_F(DispatcherTest, AnyNumberOfTaskCommandsRunAtTheSameTime) {
  constexpr int kTasks = 24;
  std::latch all_started(kTasks);
  registry.bind("reset_microphone_permission", [&](const CommandCall&) -> CommandOutcome {
    all_started.arrive_and_wait();  // deadlocks unless every task has its own worker
    return Json();
  });
  std::vector<std::future<CommandOutcome>> answers;
  // Sized once and not grown afterwards, because the callbacks hold references to its elements.
  std::vector<std::promise<CommandOutcome>> promises(kTasks);
  for (auto& p : promises) {
    answers.push_back(p.get_future());
    dispatcher.invoke(kMain, "reset_microphone_permission", Json::object(),
                      [&p](CommandOutcome outcome) { p.set_value(std::move(outcome)); });
  }
  for (auto& a : answers) EXPECT_TRUE(a.get().has_value());
}

// The exception's text becomes part of the error answer, after the command's name.
TEST_F(DispatcherTest, AFailingBodyAnswersAnErrorInsteadOfEndingTheProgram) {
  registry.bind("reset_microphone_permission",
                [](const CommandCall&) -> CommandOutcome { throw std::runtime_error("boom"); });
  EXPECT_EQ(call(kMain, "reset_microphone_permission").error(), "Command reset_microphone_permission failed: boom");
}

TEST_F(DispatcherTest, SpeechRecognitionIsUnsupported) {
  bind_command_bodies(registry);
  EXPECT_EQ(call(kMain, "request_speech_recognition_permission").value(), Json("unsupported"));
  EXPECT_EQ(call(kMain, "query_speech_recognition_status").value(), Json("unsupported"));
}

}  // namespace
}  // namespace kestova
