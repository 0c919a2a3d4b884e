#pragma once
// Backgrounding and restoring the main window, with the recording float at the screen edge.
#include <expected>
#include <string>

#include "lib/app_context.h"

namespace kestova::window_lifecycle {

inline constexpr LogicalSize kFloatSize{60, 36};
inline constexpr int kFloatRightMargin = 20;

// Top-left corner of the float, in logical pixels, on `monitor`.
struct FloatPosition {
  double x;
  double y;
};
[[nodiscard]] FloatPosition float_position_on(const MonitorInfo& monitor);

// Hides the main window; while recording, shows the float at the right edge of its monitor.
[[nodiscard]] std::expected<void, std::string> background_main_window(AppContext& app, bool recording_active);

// A close request of the main window. It backgrounds the window while the tray shows the way
// back, or while recording (the float is the way back then); otherwise, with no tray on the
// desktop, a hidden window could not be reached again, so the program ends as "Quit completely"
// ends it. Background errors are dropped: nobody waits for a close.
void close_main_window(AppContext& app);

// Hides the float and shows, unminimizes and focuses the main window.
[[nodiscard]] std::expected<void, std::string> restore_main_window(AppContext& app);

}  // namespace kestova::window_lifecycle
