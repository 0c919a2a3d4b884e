#include "window_lifecycle/window_procedures.h"

#include "lib/text.h"

namespace kestova::window_lifecycle {
namespace {

std::unexpected<std::string> fail(std::string_view prefix, const std::string& error) {
  return std::unexpected(text::concat(prefix, ": ", error));
}

}  // namespace

// Converts the monitor's physical rectangle to logical pixels first, since the float's size and
// margin are logical. A 1920x1080 monitor at the origin with scale 1.5 becomes 1280x720, giving x
// = 1280 - 60 - 20 = 1200 and y = (720 - 36) / 2 = 342.
FloatPosition float_position_on(const MonitorInfo& m) {
  // A zero or negative scale counts as 1, which avoids dividing by zero.
  const double scale = m.scale > 0 ? m.scale : 1.0;
  const double x = m.x / scale, y = m.y / scale, w = m.width / scale, h = m.height / scale;
  return {x + w - kFloatSize.width - kFloatRightMargin, y + (h - kFloatSize.height) / 2.0};
}

std::expected<void, std::string> background_main_window(AppContext& app, bool recording_active) {
  Shell& shell = app.shell;
  if (!shell.has_window(kMainWindow)) return std::unexpected("Main window not found.");
  // Precedes the float steps, so an error from those comes back with the main window already
  // hidden.
  if (auto hidden = shell.hide_window(kMainWindow); !hidden) return fail("Failed to hide main window", hidden.error());
  if (!recording_active) {
    // A float that fails to hide does not stop backgrounding.
    if (shell.has_window(kRecordingFloatWindow)) (void)shell.hide_window(kRecordingFloatWindow);
    return {};
  }
  if (!shell.has_window(kRecordingFloatWindow)) return std::unexpected("Recording float window not found.");
  if (auto sized = shell.set_window_inner_size(kRecordingFloatWindow, kFloatSize); !sized) {
    return fail("Failed to resize recording float", sized.error());
  }
  // The float's looks are best effort: it still has to appear.
  (void)shell.set_window_shadow(kRecordingFloatWindow, false);
  (void)shell.set_transparent_background(kRecordingFloatWindow);
  auto monitor = shell.current_monitor(kRecordingFloatWindow);
  if (!monitor) return fail("Failed to read monitor", monitor.error());
  // Two layers: the outer one is a failed read, the inner one a successful read that found no
  // monitor.
  if (!monitor->has_value()) return std::unexpected("No monitor found.");
  const FloatPosition at = float_position_on(**monitor);
  if (auto placed = shell.set_window_position(kRecordingFloatWindow, at.x, at.y); !placed) {
    return fail("Failed to position recording float", placed.error());
  }
  // Shown last, so the float appears with its size and place already set.
  if (auto shown = shell.show_window(kRecordingFloatWindow); !shown) {
    return fail("Failed to show recording float", shown.error());
  }
  return {};
}

void close_main_window(AppContext& app) {
  const bool recording = app.lifecycle.recording_active();
  if (!recording && !app.shell.tray_available()) return app.shell.exit(0);
  (void)background_main_window(app, recording);
}

std::expected<void, std::string> restore_main_window(AppContext& app) {
  Shell& shell = app.shell;
  // Hiding the float and unminimizing are best effort; showing and focusing are not.
  if (shell.has_window(kRecordingFloatWindow)) (void)shell.hide_window(kRecordingFloatWindow);
  // Checked after the float is hidden, so the float goes even when there is no main window.
  if (!shell.has_window(kMainWindow)) return std::unexpected("Main window not found.");
  if (auto shown = shell.show_window(kMainWindow); !shown) return fail("Failed to show main window", shown.error());
  (void)shell.unminimize_window(kMainWindow);
  if (auto focused = shell.focus_window(kMainWindow); !focused) {
    return fail("Failed to focus main window", focused.error());
  }
  return {};
}

}  // namespace kestova::window_lifecycle
