#pragma once
#include "lib/command_table.h"

namespace kestova::oauth_loopback {

// oauth_loopback_capture_code (a task command: it waits up to two minutes for the browser).
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::oauth_loopback
