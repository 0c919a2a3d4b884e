/*
 * Exposes the WeChat code capture as a command, passing three string arguments and the app's
 * window hooks to capture_code.
 */
#include "wechat_oauth/commands.h"

#include "lib/text.h"
#include "wechat_oauth/code_capture.h"

namespace kestova::wechat_oauth {

void bind_commands(CommandRegistry& registry) {
  registry.bind("wechat_oauth_capture_code", [](const CommandCall& call) -> CommandOutcome {
    // A missing or non-string argument throws from at or get, and the catch turns it into the
    // command's error text.
    try {
      return capture_code({call.args.at("authUrl").get<std::string>(), call.args.at("redirectUri").get<std::string>(),
                           call.args.at("state").get<std::string>()},
                          kWeChatWindow, sign_in_window::app_window_hooks(call.app));
    } catch (const std::exception& e) {
      return std::unexpected(text::concat("WeChat sign-in worker failed: ", e.what()));
    }
  });
}

}  // namespace kestova::wechat_oauth
