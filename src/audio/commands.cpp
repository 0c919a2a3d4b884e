/*
 * Binds the microphone commands to the capture functions, passing on the call's application
 * context. A failed start becomes the command's error; a null result means the capture thread was
 * launched, not that its stream is running.
 */
#include "audio/commands.h"

#include "audio/microphone_capture.h"
#include "lib/app_context.h"

namespace kestova::audio {

void bind_commands(CommandRegistry& registry) {
  registry.bind("start_microphone_capture", [](const CommandCall& call) -> CommandOutcome {
    if (auto started = start_microphone_capture(call.app); !started) return std::unexpected(started.error());
    return Json();
  });
  registry.bind("stop_microphone_capture", [](const CommandCall& call) -> CommandOutcome {
    stop_microphone_capture(call.app);
    return Json();
  });
}

}  // namespace kestova::audio
