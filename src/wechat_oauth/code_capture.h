#pragma once
// The WeChat sign-in in a window of the program: the provider's page ends on the maker's
// redirect page, whose query carries the authorization code and the state.
#include <string>

#include "lib/window_table.h"
#include "sign_in_window/window_capture.h"

namespace kestova::wechat_oauth {

inline constexpr sign_in_window::WindowKind kWeChatWindow{.label = kWeChatSignInWindow,
                                                          .title = "Sign in with WeChat",
                                                          .inner_size = {420, 560},
                                                          .wait_limit = std::chrono::seconds(300),
                                                          .provider = "WeChat"};

struct CodeRequest {
  std::string auth_url;
  std::string redirect_uri;
  std::string state;
};

// {"code", "state"}, or the failure's text.
[[nodiscard]] sign_in_window::WindowOutcome capture_code(const CodeRequest& request,
                                                         const sign_in_window::WindowKind& kind,
                                                         const sign_in_window::WindowHooks& hooks);

}  // namespace kestova::wechat_oauth
