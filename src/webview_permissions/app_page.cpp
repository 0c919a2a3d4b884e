/*
 * Decides whether a URL belongs to the application by cutting out its host and comparing that with
 * two fixed names. Text that does not have the expected shape yields no host and so is not an app
 * page.
 */
#include "webview_permissions/app_page.h"

#include <optional>

#include "common/ascii.h"

namespace kestova::webview_permissions {
namespace {

// The first character must be a letter; an empty scheme, as in "://localhost", fails.
bool is_scheme(std::string_view scheme) {
  if (scheme.empty()) return false;
  if (const char first = ascii::to_lower(scheme.front()); first < 'a' || first > 'z') return false;
  for (char c : scheme) {
    if (!ascii::is_alnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// The host of "scheme://[user@]host[:port][/…]", lower-cased; nothing for other shapes.
std::optional<std::string> host_of(std::string_view url) {
  const std::size_t separator = url.find("://");
  if (separator == std::string_view::npos || !is_scheme(url.substr(0, separator))) return std::nullopt;
  std::string_view authority = url.substr(separator + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  // An authority ending in "]" is a bracketed IPv6 address without a port, so the colons in
  // "[::1]" are not taken for a port separator.
  if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos && !authority.ends_with(']')) {
    const std::string_view port = authority.substr(colon + 1);
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    host = authority.substr(0, colon);
  }
  if (host.empty()) return std::nullopt;
  return ascii::lower(host);
}

}  // namespace

bool is_app_page(std::string_view url) {
  const auto host = host_of(url);
  // The whole host must match: "localhost.example.com" is refused.
  return host && (*host == "localhost" || *host == "127.0.0.1");
}

}  // namespace kestova::webview_permissions
