#include "support/fake_shell.h"

#include "lib/permission_manifest.h"

namespace kestova::testing {

FakeShell::FakeShell() {
  for (const auto& def : kWindowTable) {
    FakeWindow w;
    w.visible = def.visible;
    w.focused = def.focus;
    w.shadow = def.shadow;
    w.transparent = def.transparent;
    w.title = def.title;
    w.size = def.inner_size;
    windows.emplace(std::string(def.label), std::move(w));
  }
}

ShellStatus FakeShell::apply(std::string_view op, std::string_view label,
                             const std::function<void(FakeWindow&)>& change) {
  auto failure = failures.find(std::string(op) + ":" + std::string(label));
  if (failure != failures.end()) return std::unexpected(failure->second);
  auto it = windows.find(label);
  if (it == windows.end()) return std::unexpected("window not found");
  change(it->second);
  return {};
}

ShellStatus FakeShell::show_window(std::string_view l) {
  return apply("show", l, [](FakeWindow& w) { w.visible = true; });
}
ShellStatus FakeShell::hide_window(std::string_view l) {
  return apply("hide", l, [](FakeWindow& w) {
    w.visible = false;
    w.focused = false;
  });
}
ShellStatus FakeShell::minimize_window(std::string_view l) {
  return apply("minimize", l, [](FakeWindow& w) { w.minimized = true; });
}
ShellStatus FakeShell::unminimize_window(std::string_view l) {
  return apply("unminimize", l, [](FakeWindow& w) { w.minimized = false; });
}
ShellStatus FakeShell::focus_window(std::string_view l) {
  return apply("focus", l, [](FakeWindow& w) { w.focused = true; });
}
ShellStatus FakeShell::set_window_title(std::string_view l, std::string_view title) {
  return apply("title", l, [&](FakeWindow& w) { w.title = title; });
}
ShellStatus FakeShell::set_window_inner_size(std::string_view l, LogicalSize size) {
  return apply("size", l, [&](FakeWindow& w) { w.size = size; });
}
ShellStatus FakeShell::set_window_position(std::string_view l, double x, double y) {
  return apply("position", l, [&](FakeWindow& w) {
    w.x = x;
    w.y = y;
  });
}
ShellStatus FakeShell::set_window_shadow(std::string_view l, bool shadow) {
  return apply("shadow", l, [&](FakeWindow& w) { w.shadow = shadow; });
}
ShellStatus FakeShell::set_transparent_background(std::string_view l) {
  return apply("transparent", l, [](FakeWindow& w) { w.transparent = true; });
}

std::expected<std::optional<MonitorInfo>, std::string> FakeShell::current_monitor(std::string_view) {
  if (monitor_error) return std::unexpected(*monitor_error);
  return monitor;
}

void FakeShell::on_close_requested(std::string_view label, std::function<void()> handler) {
  if (auto it = windows.find(label); it != windows.end()) it->second.close_handler = std::move(handler);
}

void FakeShell::emit_event(std::string_view name, const Json& payload) {
  std::lock_guard lock(events_mutex_);
  events.emplace_back(std::string(name), payload);
  event_added_.notify_all();
}

void FakeShell::emit_sample_event(std::string_view name, SampleEvent event) {
  emit_event(name, Json::parse(sample_event_json(event)));
}

FakeShell::EventList FakeShell::events_so_far() {
  std::lock_guard lock(events_mutex_);
  return events;
}

bool FakeShell::wait_for_events(const std::function<bool(const EventList&)>& done, std::chrono::milliseconds timeout) {
  std::unique_lock lock(events_mutex_);
  return event_added_.wait_for(lock, timeout, [&] { return done(events); });
}

ShellStatus FakeShell::create_tray(TrayConfig config) {
  if (auto failure = failures.find("tray:"); failure != failures.end()) return std::unexpected(failure->second);
  tray = std::move(config);
  return {};
}

// Unless held, the task runs at once, on the calling thread, one task at a time.
void FakeShell::run_after(std::chrono::milliseconds delay, std::function<void()> task) {
  delayed_tasks.emplace_back(delay, std::move(task));
}

void FakeShell::run_on_main_thread(std::function<void()> task) {
  std::lock_guard lock(main_thread_mutex_);
  if (hold_main_thread_tasks) {
    main_thread_tasks.push_back(std::move(task));
  } else {
    task();
  }
}

ShellStatus FakeShell::on_microphone_request(std::string_view label, std::function<bool(std::string_view)> decide) {
  return apply("microphone", label, [&](FakeWindow&) { microphone_handlers[std::string(label)] = std::move(decide); });
}

ShellStatus FakeShell::open_sign_in_window(SignInWindowSpec spec) {
  std::lock_guard lock(main_thread_mutex_);
  if (auto failure = failures.find("open_sign_in:" + spec.label); failure != failures.end()) {
    return std::unexpected(failure->second);
  }
  if (windows.contains(spec.label)) return std::unexpected("label taken");
  windows[spec.label] = FakeWindow{.visible = true, .title = spec.title, .size = spec.inner_size};
  opened_sign_in_urls_.push_back(spec.url);
  last_navigation_handler_ = spec.allow_navigation;
  sign_in_windows_.insert_or_assign(spec.label, std::move(spec));
  return {};
}

void FakeShell::close_sign_in_window(std::string_view label) {
  std::lock_guard lock(main_thread_mutex_);
  auto it = sign_in_windows_.find(label);
  if (it == sign_in_windows_.end()) return;
  const std::function<void()> destroyed = std::move(it->second.on_destroyed);
  sign_in_windows_.erase(it);
  windows.erase(windows.find(label));
  if (destroyed) destroyed();
}

std::optional<bool> FakeShell::navigate_sign_in_window(std::string_view label, const std::string& target) {
  std::lock_guard lock(main_thread_mutex_);
  auto it = sign_in_windows_.find(label);
  if (it == sign_in_windows_.end()) return std::nullopt;
  const auto allow = it->second.allow_navigation;  // the handler may close the window
  return allow(target);
}

std::vector<std::string> FakeShell::opened_sign_in_urls() {
  std::lock_guard lock(main_thread_mutex_);
  return opened_sign_in_urls_;
}

std::function<bool(const std::string&)> FakeShell::last_navigation_handler() {
  std::lock_guard lock(main_thread_mutex_);
  return last_navigation_handler_;
}

ShellStatus FakeShell::show_notification(DesktopNotification notification) {
  if (auto failure = failures.find("notification"); failure != failures.end()) return std::unexpected(failure->second);
  notifications.push_back(std::move(notification));
  return {};
}

ShellStatus FakeShell::open_url(std::string_view url) {
  if (!manifest::url_allowed(url)) return std::unexpected("URL not allowed: " + std::string(url));
  opened_urls.emplace_back(url);
  return {};
}

ShellStatus FakeShell::reveal_item_in_folder(std::string_view path) {
  opened_urls.emplace_back("reveal:" + std::string(path));
  return {};
}

}  // namespace kestova::testing
