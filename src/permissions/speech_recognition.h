#pragma once
#include "lib/command_table.h"

namespace kestova::permissions {

// The speech-recognition permission does not exist on this platform: both commands answer
// "unsupported".
void bind_speech_recognition_commands(CommandRegistry& registry);

}  // namespace kestova::permissions
