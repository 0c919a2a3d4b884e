/*
 * Registers both speech-recognition commands with one handler that ignores its call and answers
 * the string "unsupported".
 */
#include "permissions/speech_recognition.h"

namespace kestova::permissions {

void bind_speech_recognition_commands(CommandRegistry& registry) {
  for (auto name : {"request_speech_recognition_permission", "query_speech_recognition_status"}) {
    registry.bind(name, [](const CommandCall&) -> CommandOutcome { return Json("unsupported"); });
  }
}

}  // namespace kestova::permissions
