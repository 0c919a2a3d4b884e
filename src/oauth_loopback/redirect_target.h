#pragma once
// Where the loopback receiver listens and which path it waits for, from a redirect URI.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kestova::oauth_loopback {

struct RedirectTarget {
  std::string expected_path;  // "/" and everything after the authority, a query included
  std::string host;
  std::uint16_t port = 80;
};

// `redirect_uri` must already be trimmed and start with "http://" or "https://". Fails with
// "Invalid redirect_uri port: {reason}" when the port is not an unsigned 16-bit decimal.
[[nodiscard]] std::expected<RedirectTarget, std::string> parse_redirect_target(std::string_view redirect_uri);

}  // namespace kestova::oauth_loopback
