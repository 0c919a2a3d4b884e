#pragma once
// A shell without a desktop, for behaviour tests: windows are records, any operation can be
// made to fail, events and the exit code are captured.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "lib/shell.h"

namespace kestova::testing {

struct FakeWindow {
  bool visible = false;
  bool minimized = false;
  bool focused = false;
  bool shadow = true;
  bool transparent = false;
  std::string title;
  LogicalSize size;
  double x = 0;
  double y = 0;
  std::function<void()> close_handler;
};

class FakeShell final : public Shell {
 public:
  FakeShell();  // with the two windows of the window table, main visible

  std::map<std::string, FakeWindow, std::less<>> windows;
  std::optional<MonitorInfo> monitor = MonitorInfo{0, 0, 1920, 1080, 1.0};
  std::optional<std::string> monitor_error;
  // "operation:label" (e.g. "show:main") → error text returned by that operation.
  std::map<std::string, std::string, std::less<>> failures;
  std::vector<std::pair<std::string, Json>> events;
  std::vector<std::string> opened_urls;
  std::vector<DesktopNotification> notifications;
  std::optional<TrayConfig> tray;
  bool tray_shown = true;  // what tray_available() answers
  std::optional<int> exit_code;
  // Each window's microphone handler, as on_microphone_request installed it.
  std::map<std::string, std::function<bool(std::string_view)>, std::less<>> microphone_handlers;
  // When set, tasks for the main thread wait in `main_thread_tasks` instead of running at once.
  bool hold_main_thread_tasks = false;
  std::vector<std::function<void()>> main_thread_tasks;

  bool has_window(std::string_view label) const override { return windows.contains(label); }
  ShellStatus show_window(std::string_view label) override;
  ShellStatus hide_window(std::string_view label) override;
  ShellStatus minimize_window(std::string_view label) override;
  ShellStatus unminimize_window(std::string_view label) override;
  ShellStatus focus_window(std::string_view label) override;
  ShellStatus set_window_title(std::string_view label, std::string_view title) override;
  ShellStatus set_window_inner_size(std::string_view label, LogicalSize size) override;
  ShellStatus set_window_position(std::string_view label, double x, double y) override;
  ShellStatus set_window_shadow(std::string_view label, bool shadow) override;
  ShellStatus set_transparent_background(std::string_view label) override;
  std::expected<std::optional<MonitorInfo>, std::string> current_monitor(std::string_view label) override;
  // "open_sign_in:{label}" in `failures` makes the open fail. A closed window's on_destroyed
  // runs at once.
  ShellStatus open_sign_in_window(SignInWindowSpec spec) override;
  void close_sign_in_window(std::string_view label) override;
  // What the open sign-in window does with a navigation to `target` (true: allowed); nullopt
  // when there is no such window. From any thread, as the main thread.
  std::optional<bool> navigate_sign_in_window(std::string_view label, const std::string& target);
  // The addresses of the sign-in windows opened so far, in order.
  std::vector<std::string> opened_sign_in_urls();
  // The navigation handler of the newest sign-in window, kept after the window closed (a page
  // can still ask for a navigation while its window goes).
  std::function<bool(const std::string&)> last_navigation_handler();
  void on_close_requested(std::string_view label, std::function<void()> handler) override;
  void emit_event(std::string_view name, const Json& payload) override;
  // Recorded like any other event, its samples read back as the numbers the JSON text holds.
  void emit_sample_event(std::string_view name, SampleEvent event) override;
  void run_on_main_thread(std::function<void()> task) override;
  // Kept in `delayed_tasks` with their delays; a test runs them when it wants the time to have passed.
  void run_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> delayed_tasks;
  ShellStatus on_microphone_request(std::string_view label, std::function<bool(std::string_view)> decide) override;
  ShellStatus create_tray(TrayConfig config) override;
  // Records the notification; "notification" in `failures` makes it fail.
  ShellStatus show_notification(DesktopNotification notification) override;
  bool tray_available() const override { return tray_shown; }
  ShellStatus open_url(std::string_view url) override;
  ShellStatus reveal_item_in_folder(std::string_view path) override;
  void exit(int code) override { exit_code = code; }

  using EventList = std::vector<std::pair<std::string, Json>>;
  // For events emitted from other threads: a copy of the events so far, and a wait of at most
  // `timeout` until `done` holds for them (whether it does).
  [[nodiscard]] EventList events_so_far();
  bool wait_for_events(const std::function<bool(const EventList&)>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  ShellStatus apply(std::string_view op, std::string_view label, const std::function<void(FakeWindow&)>& change);
  std::recursive_mutex main_thread_mutex_;
  std::map<std::string, SignInWindowSpec, std::less<>> sign_in_windows_;
  std::vector<std::string> opened_sign_in_urls_;
  std::function<bool(const std::string&)> last_navigation_handler_;
  std::mutex events_mutex_;
  std::condition_variable event_added_;
};

}  // namespace kestova::testing
