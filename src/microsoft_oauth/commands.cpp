#include "microsoft_oauth/commands.h"

#include "lib/text.h"
#include "microsoft_oauth/token_capture.h"

namespace kestova::microsoft_oauth {

void bind_commands(CommandRegistry& registry) {
  registry.bind("microsoft_oauth_capture_token", [](const CommandCall& call) -> CommandOutcome {
    try {
      const auto url = call.args.find("expectedCallbackUrl");
      return capture_token(
          call.args.at("authUrl").get<std::string>(), call.args.at("expectedCallbackOrigin").get<std::string>(),
          url != call.args.end() && url->is_string() ? std::optional(url->get<std::string>()) : std::nullopt,
          kMicrosoftWindow, sign_in_window::app_window_hooks(call.app));
    } catch (const std::exception& e) {
      return std::unexpected(text::concat("Microsoft sign-in worker failed: ", e.what()));
    }
  });
}

}  // namespace kestova::microsoft_oauth
