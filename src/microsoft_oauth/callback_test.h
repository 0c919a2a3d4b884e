#pragma once
// Which navigation of the Microsoft sign-in window is the single-sign-on service's callback: the
// address the sign-in asked to come back to, or else an address on a host the program trusts,
// whose query carries the session.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sign_in_window/web_address.h"

namespace kestova::microsoft_oauth {

// The maker's domains (web, web for the Chinese market, single sign-on) whose hosts may carry
// the callback: KESTOVA_SIGN_IN_DOMAINS (comma-separated) when set, else the built-in three.
[[nodiscard]] std::vector<std::string> maker_domains();

struct ExpectedCallback {
  // The callback address the sign-in named: when set, only its scheme, host, port and path count.
  std::optional<sign_in_window::WebAddress> address;
  // Else the single-sign-on origin's scheme, host and port, or a host of a maker's domain.
  std::optional<sign_in_window::WebAddress> origin;
};

// Whether `target` is the callback: at the expected place, with "token", "userId" and
// "username" in its query. Loopback hosts are trusted only as that place: any local process may
// listen there.
[[nodiscard]] bool is_microsoft_callback(const sign_in_window::WebAddress& target, const ExpectedCallback& expected,
                                         std::span<const std::string> domains);

}  // namespace kestova::microsoft_oauth
