#pragma once
#include "lib/command_table.h"

namespace kestova::permissions {

// The settings-page commands, and the speech-recognition commands, which answer "unsupported"
// because this platform has no speech-recognition permission.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::permissions
