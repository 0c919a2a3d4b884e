#pragma once
#include "lib/command_table.h"

namespace kestova::system_audio {

// start_system_audio_capture and stop_system_audio_capture.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::system_audio
