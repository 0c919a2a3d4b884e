#include "calendar/calendar_address.h"

#include "common/ascii.h"
#include "sign_in_window/web_address.h"

namespace kestova::calendar {
namespace {

constexpr std::string_view kUnsupported =
    "Only https:// and webcal:// addresses and local .ics files can be added as calendars.";
constexpr std::string_view kBadFile = "The calendar file's address is not a valid file address.";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A file address's path with its %XX escapes decoded; a broken escape or a NUL is no path.
std::expected<std::string, std::string> decoded_path(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const int high = i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
    const int low = high >= 0 ? hex_value(text[i + 2]) : -1;
    if (low < 0 || (high == 0 && low == 0)) return std::unexpected(std::string(kBadFile));
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool is_loopback_host(std::string_view host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

}  // namespace

std::expected<FeedSource, std::string> feed_source(std::string_view address) {
  if (ascii::starts_with_ignoring_case(address, "file:")) {
    // file:///path or file://localhost/path; a file of another host is not local.
    std::string_view rest = address.substr(5);
    if (rest.starts_with("//")) {
      rest.remove_prefix(2);
      const auto slash = rest.find('/');
      const std::string_view host = rest.substr(0, slash);
      if (!host.empty() && !ascii::equals_ignoring_case(host, "localhost")) {
        return std::unexpected(std::string(kUnsupported));
      }
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto path = decoded_path(rest);
    if (!path) return std::unexpected(path.error());
    if (path->empty() || path->front() != '/') return std::unexpected(std::string(kBadFile));
    return LocalFeed{std::filesystem::path(*path)};
  }
  const auto parsed = sign_in_window::parse_web_address(address);
  if (!parsed || parsed->host.empty()) return std::unexpected(std::string(kUnsupported));
  if (parsed->scheme == "https") return WebFeed{std::string(address)};
  if (parsed->scheme == "webcal") return WebFeed{"https" + std::string(address.substr(address.find(':')))};
  if (parsed->scheme == "http" && is_loopback_host(parsed->host)) return WebFeed{std::string(address)};
  return std::unexpected(std::string(kUnsupported));
}

}  // namespace kestova::calendar
