#include "google_oauth/commands.h"

#include "google_oauth/google_sign_in.h"
#include "lib/app_context.h"
#include "lib/main_thread_call.h"

namespace kestova::google_oauth {
namespace {

PendingSignInSlot& pending_slot() {
  static PendingSignInSlot slot;
  return slot;
}

GoogleHooks hooks_for(AppContext& app) {
  return {.open_in_browser = [&app](const std::string& url) { return open_url_from_worker(app, url); },
          .bring_main_window_to_front = [&app] { restore_main_window_from_worker(app); }};
}

}  // namespace

void bind_commands(CommandRegistry& registry) {
  registry.bind("google_oauth_begin", [](const CommandCall& call) -> CommandOutcome {
    return begin_sign_in(call.args.at("apiBase").get<std::string>(), pending_slot(), hooks_for(call.app));
  });
  registry.bind("google_oauth_reopen", [](const CommandCall& call) -> CommandOutcome {
    return reopen_sign_in(pending_slot(), hooks_for(call.app));
  });
  registry.bind("google_oauth_cancel", [](const CommandCall&) -> CommandOutcome {
    pending_slot().clear();
    return Json();
  });
  registry.bind("google_oauth_complete", [](const CommandCall& call) -> CommandOutcome {
    return complete_sign_in(pending_slot(), hooks_for(call.app));
  });
}

}  // namespace kestova::google_oauth
