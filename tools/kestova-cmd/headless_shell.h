#pragma once
// The shell of kestova-cmd: no windows, events written as JSON lines.
#include <mutex>

#include "json_lines.h"
#include "lib/shell.h"

namespace kestova::cmd {

class HeadlessShell final : public Shell {
 public:
  explicit HeadlessShell(JsonLinesOut& out) : out_(out) {}

  bool has_window(std::string_view) const override { return false; }
  ShellStatus show_window(std::string_view) override { return no_windows(); }
  ShellStatus hide_window(std::string_view) override { return no_windows(); }
  ShellStatus minimize_window(std::string_view) override { return no_windows(); }
  ShellStatus unminimize_window(std::string_view) override { return no_windows(); }
  ShellStatus focus_window(std::string_view) override { return no_windows(); }
  ShellStatus set_window_title(std::string_view, std::string_view) override { return no_windows(); }
  ShellStatus set_window_inner_size(std::string_view, LogicalSize) override { return no_windows(); }
  ShellStatus set_window_position(std::string_view, double, double) override { return no_windows(); }
  ShellStatus set_window_shadow(std::string_view, bool) override { return no_windows(); }
  ShellStatus set_transparent_background(std::string_view) override { return no_windows(); }
  std::expected<std::optional<MonitorInfo>, std::string> current_monitor(std::string_view) override {
    return std::unexpected(kNoWindows);
  }
  ShellStatus open_sign_in_window(SignInWindowSpec) override { return no_windows(); }
  void close_sign_in_window(std::string_view) override {}
  void on_close_requested(std::string_view, std::function<void()>) override {}
  void emit_event(std::string_view name, const Json& payload) override;
  // The samples are written as numbers straight from the floats.
  void emit_sample_event(std::string_view name, SampleEvent event) override;
  // Commands run one after the other on this program's only thread: a task runs at once.
  ShellStatus on_microphone_request(std::string_view, std::function<bool(std::string_view)>) override {
    return no_windows();
  }
  ShellStatus create_tray(TrayConfig) override { return std::unexpected(kNoWindows); }
  ShellStatus show_notification(DesktopNotification notification) override;
  bool tray_available() const override { return false; }
  ShellStatus open_url(std::string_view url) override;
  ShellStatus reveal_item_in_folder(std::string_view path) override;
  void exit(int code) override;
  // kestova-cmd has no event loop: tasks run at once, on the calling thread, one at a time.
  void run_on_main_thread(std::function<void()> task) override;
  // Nothing in kestova-cmd waits for a later time (only quitting from a tray or a signal does):
  // a delayed task is dropped.
  void run_after(std::chrono::milliseconds, std::function<void()>) override {}

 private:
  static constexpr const char* kNoWindows = "Window operations are not available in kestova-cmd";
  static ShellStatus no_windows() { return std::unexpected(kNoWindows); }
  JsonLinesOut& out_;
  std::recursive_mutex main_thread_mutex_;
};

}  // namespace kestova::cmd
