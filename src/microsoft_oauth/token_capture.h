#pragma once
// The Microsoft sign-in through the single-sign-on service in a window of the program: the
// service ends on a callback address whose query carries the session, and that address is the
// result.
#include <string>

#include "lib/window_table.h"
#include "sign_in_window/window_capture.h"

namespace kestova::microsoft_oauth {

inline constexpr sign_in_window::WindowKind kMicrosoftWindow{.label = kMicrosoftSignInWindow,
                                                             .title = "Sign in with Microsoft",
                                                             .inner_size = {560, 740},
                                                             .wait_limit = std::chrono::seconds(180),
                                                             .provider = "Microsoft"};

// The callback address as text, or the failure's text. With `expected_callback_url` only that
// address (scheme, host, port and path) is the callback.
[[nodiscard]] sign_in_window::WindowOutcome capture_token(const std::string& auth_url,
                                                          const std::string& expected_callback_origin,
                                                          const std::optional<std::string>& expected_callback_url,
                                                          const sign_in_window::WindowKind& kind,
                                                          const sign_in_window::WindowHooks& hooks);

}  // namespace kestova::microsoft_oauth
