#include "window_lifecycle/quit_request.h"

namespace kestova::window_lifecycle {

void request_quit(AppContext& app) {
  if (!app.lifecycle.recording_active() || !app.lifecycle.mark_quit_requested()) return app.shell.exit(0);
  app.shell.emit_event(kQuitRequestedEvent, Json::object());
  app.shell.run_after(kQuitSettleLimit, [&app] { app.shell.exit(0); });
}

}  // namespace kestova::window_lifecycle
