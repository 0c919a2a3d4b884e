#pragma once
#include "lib/command_table.h"

namespace kestova::wechat_oauth {

// wechat_oauth_capture_code (a task command: it waits up to five minutes for the window).
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::wechat_oauth
