#pragma once
#include "lib/command_table.h"

namespace kestova::audio {

// start_microphone_capture and stop_microphone_capture.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::audio
