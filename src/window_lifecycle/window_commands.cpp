#include "window_lifecycle/window_commands.h"

#include "window_lifecycle/window_procedures.h"

namespace kestova::window_lifecycle {
namespace {

// Carries a failure's text over unchanged and turns success into an empty Json value.
CommandOutcome to_outcome(std::expected<void, std::string> status) {
  if (!status) return std::unexpected(status.error());
  return Json();
}

}  // namespace

void bind_commands(CommandRegistry& registry) {
  registry.bind("set_desktop_recording_active", [](const CommandCall& call) -> CommandOutcome {
    call.app.lifecycle.set_recording_active(call.args.at("active").get<bool>());
    return Json();
  });
  registry.bind("background_main_window_command", [](const CommandCall& call) {
    const bool recording = call.app.lifecycle.recording_active();
    return to_outcome(background_main_window(call.app, recording));
  });
  registry.bind("restore_main_window_command",
                [](const CommandCall& call) { return to_outcome(restore_main_window(call.app)); });
  registry.bind("hide_recording_float_command", [](const CommandCall& call) -> CommandOutcome {
    // Never fails: a missing float or a failed hide is ignored.
    if (call.app.shell.has_window(kRecordingFloatWindow)) (void)call.app.shell.hide_window(kRecordingFloatWindow);
    return Json();
  });
  registry.bind("show_offer_notification", [](const CommandCall& call) -> CommandOutcome {
    Shell& shell = call.app.shell;
    DesktopNotification notification{
        .title = call.args.at("title").get<std::string>(),
        .body = call.args.at("body").get<std::string>(),
        .actions = {{"accept", call.args.at("acceptLabel").get<std::string>()},
                    {"dismiss", call.args.at("dismissLabel").get<std::string>()}},
        .on_action =
            [&shell](std::string_view action) {
              shell.emit_event(kOfferNotificationActionEvent, Json{{"action", std::string(action)}});
            },
    };
    return to_outcome(shell.show_notification(std::move(notification)));
  });
  registry.bind("quit_app_completely", [](const CommandCall& call) -> CommandOutcome {
    call.app.shell.exit(0);
    return Json();
  });
}

}  // namespace kestova::window_lifecycle
