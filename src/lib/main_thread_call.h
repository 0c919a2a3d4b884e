#pragma once
// Shell operations from a task worker: the shell is only touched on the main thread.
#include <functional>
#include <string>

#include "lib/app_context.h"
#include "lib/shell.h"

namespace kestova {

// Runs `action` on the main thread and waits for its status. Call it from a worker thread only.
// When the program quits before the action ran, the status is an error.
[[nodiscard]] ShellStatus call_on_main_thread(Shell& shell, std::function<ShellStatus()> action);

// Opens `url` in the system browser, from a worker.
[[nodiscard]] ShellStatus open_url_from_worker(AppContext& app, const std::string& url);

// Brings the main window back to the front from a worker, as a finished sign-in does; a
// failure leaves the windows as they are.
void restore_main_window_from_worker(AppContext& app);

}  // namespace kestova
