#pragma once
#include "lib/command_table.h"

namespace kestova::google_oauth {

// google_oauth_begin, google_oauth_reopen, google_oauth_cancel and google_oauth_complete, sharing
// one process-wide pending sign-in.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::google_oauth
