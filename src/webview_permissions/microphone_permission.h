#pragma once
// The web view's microphone permission: app pages always get the microphone and the decision
// is remembered; a stored "deny" for an app page is cleared at start and on request.
#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "lib/app_context.h"
#include "lib/command.h"

namespace kestova::webview_permissions {

inline constexpr std::chrono::seconds kResetTimeout{10};

// Answers the microphone requests of the window `label`'s page: granted (and remembered) for
// app pages, otherwise as remembered, and refused when nothing is. Failures are logged.
void install_permission_handler(AppContext& app, std::string_view label);

// Turns every stored "deny" of an app page into "allow"; other origins keep theirs. Failures
// are logged.
void clean_up_stored_denials(AppContext& app);

// Stores "allow" for the calling page's origin, on the web views' thread, waiting at most
// `timeout` for it. Errors: "Microphone recovery is restricted to app pages.", "Microphone
// permission recovery did not complete: {reason}", or the store's own text.
[[nodiscard]] std::expected<void, std::string> reset_microphone_permission(
    AppContext& app, const Caller& caller, std::chrono::milliseconds timeout = kResetTimeout);

}  // namespace kestova::webview_permissions
