/*
 * Binds the command that runs the browser sign-in. It gives capture_code three string arguments
 * and two hooks that reach the app from the worker thread, then turns the captured code and state
 * into a JSON object.
 */
#include "oauth_loopback/commands.h"

#include "lib/app_context.h"
#include "lib/main_thread_call.h"
#include "lib/text.h"
#include "oauth_loopback/loopback_capture.h"

namespace kestova::oauth_loopback {

void bind_commands(CommandRegistry& registry) {
  registry.bind("oauth_loopback_capture_code", [](const CommandCall& call) -> CommandOutcome {
    AppContext& app = call.app;
    // Both hooks hold app by reference, so they must not be used after it is gone.
    CaptureHooks hooks{.open_in_browser = [&app](const std::string& url) { return open_url_from_worker(app, url); },
                       .bring_main_window_to_front = [&app] { restore_main_window_from_worker(app); }};
    std::expected<CapturedCode, std::string> captured;
    try {
      captured =
          capture_code({call.args.at("authUrl").get<std::string>(), call.args.at("redirectUri").get<std::string>(),
                        call.args.at("state").get<std::string>()},
                       hooks);
    } catch (const std::exception& e) {
      // Only exceptions, such as one for a missing argument, get this prefix; an error returned by
      // capture_code passes on unchanged below.
      return std::unexpected(text::concat("OAuth task failed: ", e.what()));
    }
    if (!captured) return std::unexpected(captured.error());
    return Json{{"code", captured->code}, {"state", captured->state}};
  });
}

}  // namespace kestova::oauth_loopback
