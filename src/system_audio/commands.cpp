/*
 * Binds the two system-audio commands to the capture functions. The start handler turns the JSON
 * arguments into a SystemCaptureRequest and passes a failed start's text on as the command's
 * error; the stop handler has no failure to report.
 */
#include "system_audio/commands.h"

#include "lib/app_context.h"
#include "system_audio/system_audio_capture.h"

namespace kestova::system_audio {
namespace {

template <typename T>
std::optional<T> optional_arg(const Json& args, const char* key) {
  const auto it = args.find(key);
  // An explicit null counts as a missing key, so a page may send "outputDeviceId": null to get the
  // default device.
  if (it == args.end() || it->is_null()) return std::nullopt;
  return it->get<T>();
}

}  // namespace

void bind_commands(CommandRegistry& registry) {
  registry.bind("start_system_audio_capture", [](const CommandCall& call) -> CommandOutcome {
    const SystemCaptureRequest request{optional_arg<std::string>(call.args, "outputDeviceId"),
                                       optional_arg<std::uint64_t>(call.args, "captureGeneration")};
    if (auto started = start_system_audio_capture(call.app, request); !started) {
      return std::unexpected(started.error());
    }
    return Json();
  });
  registry.bind("stop_system_audio_capture", [](const CommandCall& call) -> CommandOutcome {
    stop_system_audio_capture(call.app);
    return Json();
  });
}

}  // namespace kestova::system_audio
