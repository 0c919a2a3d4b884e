#pragma once
// The program's commands behind the real dispatcher and task pool, called as the main window's
// page calls them.
#include <future>
#include <string_view>

#include "lib/app_context.h"
#include "lib/dispatcher.h"
#include "support/fake_shell.h"

namespace kestova::testing {

class CommandHarness final {
 public:
  CommandHarness();

  // Starts a command; the future holds its outcome.
  [[nodiscard]] std::future<CommandOutcome> start(std::string_view name, const Json& args);
  // Runs a command to its end.
  [[nodiscard]] CommandOutcome call(std::string_view name, const Json& args) { return start(name, args).get(); }

 private:
  FakeShell shell_;
  AppContext app_{shell_};
  CommandRegistry registry_;
  TaskPool pool_;
  Dispatcher dispatcher_{registry_, app_, pool_};
};

}  // namespace kestova::testing
