#pragma once
// The set-up routine that runs once on the main thread after the shell has made the windows.
#include <expected>
#include <string>

#include "lib/app_context.h"

namespace kestova {

// Steps that need no window: runtime.env, then the capture trace log. Failures are reported
// on standard error and never stop the program.
void run_headless_setup();

// The whole routine, in order. A failure of the process/updater facilities or of the tray
// ends set-up with that error (the program then ends).
[[nodiscard]] std::expected<void, std::string> run_setup(AppContext& app);

}  // namespace kestova
