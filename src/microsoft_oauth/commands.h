#pragma once
#include "lib/command_table.h"

namespace kestova::microsoft_oauth {

// microsoft_oauth_capture_token (a task command: it waits up to three minutes for the window).
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::microsoft_oauth
