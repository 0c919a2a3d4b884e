/*
 * Lets a worker run shell work on the main thread by queueing the action and blocking on a future
 * until its status is set.
 */
#include "lib/main_thread_call.h"

#include <future>
#include <memory>

#include "window_lifecycle/window_procedures.h"

namespace kestova {

ShellStatus call_on_main_thread(Shell& shell, std::function<ShellStatus()> action) {
  // Shared because std::function needs a copyable callable and a promise can only be moved.
  auto promise = std::make_shared<std::promise<ShellStatus>>();
  std::future<ShellStatus> done = promise->get_future();
  shell.run_on_main_thread([promise, action = std::move(action)] { promise->set_value(action()); });
  try {
    return done.get();
  } catch (const std::future_error&) {
    return std::unexpected("The program is quitting");
  }
}

ShellStatus open_url_from_worker(AppContext& app, const std::string& url) {
  // Capturing by reference works because this call waits for the action's status.
  return call_on_main_thread(app.shell, [&app, url] { return app.shell.open_url(url); });
}

void restore_main_window_from_worker(AppContext& app) {
  (void)call_on_main_thread(app.shell, [&app] { return window_lifecycle::restore_main_window(app); });
}

}  // namespace kestova
