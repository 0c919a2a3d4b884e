#pragma once
// The desktop shell as behaviour code sees it: windows by label, events to the pages, the
// tray, the opener and the process. The Qt implementation lives in src/shell; tests use fakes.
// All methods are called on the main thread, except emit_event, emit_sample_event,
// emit_event_then_samples and run_on_main_thread, which any thread may call.
#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lib/json.h"
#include "lib/sample_event.h"
#include "lib/window_table.h"

namespace kestova {

using ShellStatus = std::expected<void, std::string>;

// A monitor in physical pixels, with its scale factor (physical / logical).
struct MonitorInfo {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  double scale = 1.0;
};

// A window that shows an outside page (a provider's sign-in page) without any bridge to the
// program. Both handlers run on the main thread.
struct SignInWindowSpec {
  std::string label;
  std::string title;
  LogicalSize inner_size;
  std::string url;
  // Asked before every navigation of the window, with the target address; false blocks it.
  std::function<bool(const std::string& target)> allow_navigation;
  // Called once the window is gone, whoever closed it.
  std::function<void()> on_destroyed;
};

struct TrayMenuItem {
  std::string id;
  std::string text;
};

struct TrayConfig {
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  std::function<void(std::string_view item_id)> on_menu;
  std::function<void()> on_left_click;  // a release of the left button on the icon
};

// A notification of the desktop with buttons (`actions`: id and label). `on_action` runs on the
// main thread, at most once, with the id of the button pressed, or "default" for a press on the
// notification itself.
struct DesktopNotification {
  std::string title;
  std::string body;
  std::vector<TrayMenuItem> actions;
  std::function<void(std::string_view action)> on_action;
};

class Shell {
 public:
  virtual ~Shell() = default;

  [[nodiscard]] virtual bool has_window(std::string_view label) const = 0;
  [[nodiscard]] virtual ShellStatus show_window(std::string_view label) = 0;
  [[nodiscard]] virtual ShellStatus hide_window(std::string_view label) = 0;
  [[nodiscard]] virtual ShellStatus minimize_window(std::string_view label) = 0;
  [[nodiscard]] virtual ShellStatus unminimize_window(std::string_view label) = 0;
  [[nodiscard]] virtual ShellStatus focus_window(std::string_view label) = 0;
  [[nodiscard]] virtual ShellStatus set_window_title(std::string_view label, std::string_view title) = 0;
  [[nodiscard]] virtual ShellStatus set_window_inner_size(std::string_view label, LogicalSize size) = 0;
  // Top-left corner of the window, in logical pixels.
  [[nodiscard]] virtual ShellStatus set_window_position(std::string_view label, double x, double y) = 0;
  [[nodiscard]] virtual ShellStatus set_window_shadow(std::string_view label, bool shadow) = 0;
  // Makes the window and its web view background fully transparent (r, g, b, a all 0).
  [[nodiscard]] virtual ShellStatus set_transparent_background(std::string_view label) = 0;
  // The monitor the window is on; nullopt when there is none.
  [[nodiscard]] virtual std::expected<std::optional<MonitorInfo>, std::string> current_monitor(
      std::string_view label) = 0;
  // Opens a new top-level sign-in window under `spec.label`; the label must be free.
  [[nodiscard]] virtual ShellStatus open_sign_in_window(SignInWindowSpec spec) = 0;
  // Closes the sign-in window under `label`; the label is free at once, the window goes (and its
  // on_destroyed runs) once the main thread is back in its event loop. No such window: nothing.
  virtual void close_sign_in_window(std::string_view label) = 0;
  // Called instead of closing when the window is asked to close.
  virtual void on_close_requested(std::string_view label, std::function<void()> handler) = 0;

  // Delivers an event to every window whose page listens. Any thread.
  virtual void emit_event(std::string_view name, const Json& payload) = 0;
  // The same for an event that carries a block of samples. Any thread.
  virtual void emit_sample_event(std::string_view name, SampleEvent event) = 0;
  // An event and then an event with samples, in that order, as one delivery: a shell that hands
  // events to another thread hands both over at once. Any thread.
  virtual void emit_event_then_samples(std::string_view name, const Json& payload, std::string_view sample_name,
                                       SampleEvent event) {
    emit_event(name, payload);
    emit_sample_event(sample_name, std::move(event));
  }
  // Runs `task` on the main thread, where the web views live: at once when called there, else
  // queued. Any thread. Once the program is quitting the task is dropped without running.
  virtual void run_on_main_thread(std::function<void()> task) = 0;
  // Runs `task` on the main thread once `delay` has passed; dropped when the program quits first.
  // Main thread.
  virtual void run_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;

  // Microphone requests of the window's page go to `decide` with the requesting page's origin,
  // which answers whether to grant them; the page's other permission requests are refused.
  [[nodiscard]] virtual ShellStatus on_microphone_request(std::string_view label,
                                                          std::function<bool(std::string_view origin)> decide) = 0;

  // Creates the tray icon from the executable's default window icon.
  [[nodiscard]] virtual ShellStatus create_tray(TrayConfig config) = 0;
  // Whether the desktop shows tray icons now (a StatusNotifier host or an XEmbed tray); without
  // one the tray icon is there but nobody sees it.
  [[nodiscard]] virtual bool tray_available() const = 0;

  // Shows a notification through the desktop's notification service, in place of the last one
  // the program showed; the error says why none could be shown.
  [[nodiscard]] virtual ShellStatus show_notification(DesktopNotification notification) = 0;

  [[nodiscard]] virtual ShellStatus open_url(std::string_view url) = 0;
  [[nodiscard]] virtual ShellStatus reveal_item_in_folder(std::string_view path) = 0;

  // Ends the program with `code` after the shell's own clean-up.
  virtual void exit(int code) = 0;
};

}  // namespace kestova
