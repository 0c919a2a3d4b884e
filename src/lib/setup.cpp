#include "lib/setup.h"

#include <iostream>

#include "deep_links/updater.h"
#include "deep_links/url_scheme.h"
#include "diagnostics/capture_trace_log.h"
#include "diagnostics/meeting_audio.h"
#include "lib/dotenv.h"
#include "lib/identity.h"
#include "lib/paths.h"
#include "webview_permissions/microphone_permission.h"
#include "window_lifecycle/tray.h"
#include "window_lifecycle/window_procedures.h"

namespace kestova {
namespace {

// A window whose set-up step fails stays as the shell made it; set-up goes on.
void report_if_failed(const ShellStatus& status, std::string_view step) {
  if (!status) std::cerr << "[setup] " << step << " failed: " << status.error() << '\n';
}

}  // namespace

void run_headless_setup() {
  // Comes first because the path functions read the environment on each call, so XDG variables
  // from runtime.env apply to everything after it.
  dotenv::load_into_environment(paths::resource_dir() / "runtime.env");
  if (auto started = diagnostics::init_capture_trace_log(); !started) {
    std::cerr << "[capture-log] init failed: " << started.error() << '\n';
  }
}

std::expected<void, std::string> run_setup(AppContext& app) {
  run_headless_setup();

  for (const auto& repaired : diagnostics::repair_meeting_recordings()) {
    std::cerr << "[recordings] repaired the header of " << repaired.string() << '\n';
  }

  if (auto updater = deep_links::register_updater(app.updater); !updater) return std::unexpected(updater.error());
  if (auto tray = window_lifecycle::create_tray(app); !tray) return std::unexpected(tray.error());

  app.device_watcher.start();
  app.microphone_use_watcher.start();

  if (auto scheme = deep_links::register_url_scheme(); !scheme) {
    std::cerr << "[deep-link] register_all failed: " << scheme.error() << '\n';
  }

  for (std::string_view label : {kMainWindow, kRecordingFloatWindow}) {
    if (app.shell.has_window(label)) webview_permissions::install_permission_handler(app, label);
  }
  webview_permissions::clean_up_stored_denials(app);

  if (app.shell.has_window(kMainWindow)) {
    report_if_failed(app.shell.set_window_title(kMainWindow, identity::kProductName), "main window title");
    app.shell.on_close_requested(kMainWindow, [&app] { window_lifecycle::close_main_window(app); });
  }
  if (app.shell.has_window(kRecordingFloatWindow)) {
    report_if_failed(app.shell.set_window_shadow(kRecordingFloatWindow, false), "recording float shadow");
    report_if_failed(app.shell.set_transparent_background(kRecordingFloatWindow), "recording float background");
  }
  return {};
}

}  // namespace kestova
