#pragma once
#include "lib/command_table.h"

namespace kestova::window_lifecycle {

// set_desktop_recording_active, background/restore of the main window, hiding the float, quitting.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::window_lifecycle
