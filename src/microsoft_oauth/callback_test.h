#pragma once
// Which navigation of the Microsoft sign-in window is the single-sign-on service's callback: an
// address on a host the program trusts whose query carries the session.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sign_in_window/web_address.h"

namespace kestova::microsoft_oauth {

// The maker's domains (web, web for the Chinese market, single sign-on) whose hosts may carry
// the callback: KESTOVA_SIGN_IN_DOMAINS (comma-separated) when set, else the built-in three.
[[nodiscard]] std::vector<std::string> maker_domains();

// The host of the expected callback origin is trusted, and so are "localhost", "127.0.0.1" and
// a maker's domain or any host under it. The query must hold "token", "userId" and "username".
[[nodiscard]] bool is_microsoft_callback(const sign_in_window::WebAddress& target, std::string_view expected_host,
                                         std::span<const std::string> domains);

}  // namespace kestova::microsoft_oauth
