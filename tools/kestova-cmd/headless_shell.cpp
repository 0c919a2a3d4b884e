#include "headless_shell.h"

#include <cstdlib>

#include "lib/permission_manifest.h"

namespace kestova::cmd {

void HeadlessShell::emit_event(std::string_view name, const Json& payload) {
  out_.write(Json{{"event", name}, {"payload", payload}});
}

void HeadlessShell::emit_sample_event(std::string_view name, SampleEvent event) {
  std::string line = R"({"event":)";
  line += Json(name).dump();
  line += R"(,"payload":)";
  line += sample_event_json(event);
  line += '}';
  out_.write_line(line);
}

// Without a desktop there is nothing to open; the allow-list is still applied first so the
// answer matches what the program would refuse.
ShellStatus HeadlessShell::show_notification(DesktopNotification) {
  return std::unexpected("Notifications are not available in kestova-cmd");
}

ShellStatus HeadlessShell::open_url(std::string_view url) {
  if (!manifest::url_allowed(url)) return std::unexpected("URL not allowed: " + std::string(url));
  return std::unexpected("Opening URLs is not available in kestova-cmd");
}

ShellStatus HeadlessShell::reveal_item_in_folder(std::string_view) {
  return std::unexpected("Revealing files is not available in kestova-cmd");
}

void HeadlessShell::exit(int code) {
  out_.flush();
  std::_Exit(code);
}

void HeadlessShell::run_on_main_thread(std::function<void()> task) {
  std::lock_guard lock(main_thread_mutex_);
  task();
}

}  // namespace kestova::cmd
