/*
 * Binds the command with which a page resets its own microphone permission. The origin comes from
 * the caller and not from the arguments, so a page cannot name another one.
 */
#include "webview_permissions/commands.h"

#include "webview_permissions/microphone_permission.h"

namespace kestova::webview_permissions {

void bind_commands(CommandRegistry& registry) {
  registry.bind("reset_microphone_permission", [](const CommandCall& call) -> CommandOutcome {
    if (auto reset = reset_microphone_permission(call.app, call.caller); !reset) return std::unexpected(reset.error());
    return Json();
  });
}

}  // namespace kestova::webview_permissions
