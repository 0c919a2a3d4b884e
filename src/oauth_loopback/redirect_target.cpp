/*
 * Splits a redirect URI into the host and port to bind and the path to expect. The text after the
 * scheme is cut at its first slash, and the part before it at its last colon.
 */
#include "oauth_loopback/redirect_target.h"

#include "lib/text.h"

namespace kestova::oauth_loopback {
namespace {

// An unsigned 16-bit decimal with an optional leading "+"; the reason names what is wrong.
std::expected<std::uint16_t, std::string> parse_port(std::string_view text) {
  // "+8080" gives 8080, while a lone "+" is refused as empty.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::unexpected("cannot parse integer from empty string");
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::unexpected("invalid digit found in string");
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checking after each digit keeps the value from overflowing on long input: "65536" reaches
    // 6553 * 10 + 6 and is refused.
    if (value > 65535) return std::unexpected("number too large to fit in target type");
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::expected<RedirectTarget, std::string> parse_redirect_target(std::string_view redirect_uri) {
  const std::size_t scheme_end = redirect_uri.find("://");
  std::string_view rest = scheme_end == std::string_view::npos ? redirect_uri : redirect_uri.substr(scheme_end + 3);
  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  RedirectTarget target;
  target.expected_path = slash == std::string_view::npos ? "/" : text::concat("/", rest.substr(slash + 1));
  // The last colon is the one before the port: "[::1]:8080" splits into "[::1]" and 8080. Without
  // a colon the port keeps its default of 80.
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos) {
    target.host = authority;
    return target;
  }
  auto port = parse_port(authority.substr(colon + 1));
  if (!port) return std::unexpected(text::concat("Invalid redirect_uri port: ", port.error()));
  target.host = authority.substr(0, colon);
  target.port = *port;
  return target;
}

}  // namespace kestova::oauth_loopback
