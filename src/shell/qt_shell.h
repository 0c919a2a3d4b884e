#pragma once
// The desktop shell on Qt: the windows of the window table with their web views and bridges,
// events to the pages, the tray, the opener and the process.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "lib/command.h"
#include "lib/shell.h"
#include "shell/desktop_notifications.h"
#include "shell/sample_batch.h"
#include "shell/sample_transport.h"

class QMenu;
class QSystemTrayIcon;
class QWebEngineProfile;

namespace kestova {
class Dispatcher;
}

namespace kestova::shell {

class AppWindow;
class PageBridge;
class SignInWindow;

// The pages get sample events at once after a quiet spell, then those gathered every interval
// while they keep coming (a block of system audio comes every 43 ms): a third of the messages,
// for a tenth of a second of latency at most.
inline constexpr std::chrono::milliseconds kSampleDeliveryInterval{100};

class QtShell final : public Shell {
 public:
  QtShell();
  ~QtShell() override;

  // Creates every window of the window table with its page and bridge. Main thread.
  void create_windows(Dispatcher& dispatcher);

  [[nodiscard]] AppWindow* window(std::string_view label) const;

  bool has_window(std::string_view label) const override;
  [[nodiscard]] ShellStatus show_window(std::string_view label) override;
  [[nodiscard]] ShellStatus hide_window(std::string_view label) override;
  [[nodiscard]] ShellStatus minimize_window(std::string_view label) override;
  [[nodiscard]] ShellStatus unminimize_window(std::string_view label) override;
  [[nodiscard]] ShellStatus focus_window(std::string_view label) override;
  [[nodiscard]] ShellStatus set_window_title(std::string_view label, std::string_view title) override;
  [[nodiscard]] ShellStatus set_window_inner_size(std::string_view label, LogicalSize size) override;
  [[nodiscard]] ShellStatus set_window_position(std::string_view label, double x, double y) override;
  [[nodiscard]] ShellStatus set_window_shadow(std::string_view label, bool shadow) override;
  [[nodiscard]] ShellStatus set_transparent_background(std::string_view label) override;
  [[nodiscard]] std::expected<std::optional<MonitorInfo>, std::string> current_monitor(std::string_view label) override;
  [[nodiscard]] ShellStatus open_sign_in_window(SignInWindowSpec spec) override;
  void close_sign_in_window(std::string_view label) override;
  void on_close_requested(std::string_view label, std::function<void()> handler) override;
  void emit_event(std::string_view name, const Json& payload) override;
  // The samples go to the pages as base64 of the floats (see PageBridge::sampleEventsDelivered),
  // encoded on the emitting thread, gathered into one message per page every
  // kSampleDeliveryInterval.
  void emit_sample_event(std::string_view name, SampleEvent event) override;
  void emit_event_then_samples(std::string_view name, const Json& payload, std::string_view sample_name,
                               SampleEvent event) override;
  [[nodiscard]] ShellStatus on_microphone_request(std::string_view label,
                                                  std::function<bool(std::string_view origin)> decide) override;
  [[nodiscard]] ShellStatus create_tray(TrayConfig config) override;
  [[nodiscard]] ShellStatus show_notification(DesktopNotification notification) override;
  [[nodiscard]] bool tray_available() const override;
  [[nodiscard]] ShellStatus open_url(std::string_view url) override;
  [[nodiscard]] ShellStatus reveal_item_in_folder(std::string_view path) override;
  void exit(int code) override;
  // Ends the event loop like exit(0) and asks for a new start of the program once the shell
  // has shut down (main calls relaunch_program).
  void relaunch();
  [[nodiscard]] bool relaunch_requested() const { return relaunch_requested_; }

  // The deep links among the arguments this program was started with.
  void set_start_links(std::vector<std::string> links) { start_links_ = std::move(links); }

  // Operations a page asks for: on its own window ("window.minimize", …), the opener
  // ("opener.open_url", "opener.reveal_item_in_dir"), the process ("process.exit",
  // "process.restart") and the deep links that started the program ("deep_link.get_current").
  [[nodiscard]] CommandOutcome run_window_operation(AppWindow& window, std::string_view operation, const Json& args);
  // Delivers an event to every page that listens, after the sample events gathered before it.
  // Main thread.
  void deliver_event(const QString& name, const QString& payload_json);
  // Delivers the gathered sample events now. Whatever a page is sent goes after the sample
  // events emitted before it, so every answer and event is preceded by this. Main thread.
  void flush_samples();
  // Runs `task` on the main thread: at once when called there, else queued. Any thread. Once
  // the program is quitting nothing runs any more, so pages get no further answers or events.
  void run_on_main_thread(std::function<void()> task) override;
  void run_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  // Releases the windows with their pages, the tray and the web profile. Main thread, once the
  // event loop has ended.
  void shut_down();

 private:
  void mark_quitting();
  [[nodiscard]] ShellStatus with_window(std::string_view label, const std::function<void(AppWindow&)>& action);
  void queue_samples(PageSampleEvent event);

  // Pages must go before the profile they use, so the windows are released first.
  std::unique_ptr<QWebEngineProfile> profile_;
  std::map<std::string, std::unique_ptr<AppWindow>, std::less<>> windows_;
  // Each destroys itself when closed, which empties its pointer.
  std::map<std::string, QPointer<SignInWindow>, std::less<>> sign_in_windows_;
  std::vector<PageBridge*> bridges_;  // each owned by its window
  SampleBatch samples_;
  QTimer sample_timer_;  // ticks while sample events keep coming
  std::unique_ptr<QMenu> tray_menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  TrayConfig tray_config_;
  DesktopNotifications notifications_;
  std::vector<std::string> start_links_;
  std::mutex quitting_mutex_;
  bool quitting_ = false;
  bool relaunch_requested_ = false;
};

}  // namespace kestova::shell
