#pragma once
#include "lib/command_table.h"

namespace kestova::webview_permissions {

// reset_microphone_permission.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::webview_permissions
