#include "window_lifecycle/tray.h"

#include "lib/identity.h"
#include "window_lifecycle/quit_request.h"
#include "window_lifecycle/window_procedures.h"

namespace kestova::window_lifecycle {

std::expected<void, std::string> create_tray(AppContext& app) {
  TrayConfig config;
  config.tooltip = std::string(identity::kProductName);
  config.menu = {{"show", "Open app"}, {"quit", "Quit completely"}};
  // Restore errors from the tray are dropped: nobody waits for them.
  config.on_menu = [&app](std::string_view id) {
    if (id == "show") (void)restore_main_window(app);
    if (id == "quit") request_quit(app);
  };
  config.on_left_click = [&app] { (void)restore_main_window(app); };
  return app.shell.create_tray(std::move(config));
}

}  // namespace kestova::window_lifecycle
