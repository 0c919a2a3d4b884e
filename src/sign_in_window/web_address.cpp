/*
 * Splits an address by narrowing a string_view: scheme, fragment, query, then authority and path
 * if "//" follows the scheme. Scheme and host are lower-cased so that they compare directly, while
 * path and query stay raw; user info and fragment are dropped. Form decoding is a separate step
 * that splits the query first, so an escaped "&" or "=" inside a value is not taken for a
 * separator.
 */
#include "sign_in_window/web_address.h"

#include "common/ascii.h"

namespace kestova::sign_in_window {
namespace {

bool is_scheme_char(char c) { return ascii::is_alnum(c) || c == '+' || c == '-' || c == '.'; }

// Spaces and control characters never belong in an address a browser navigates to.
bool has_forbidden_char(std::string_view text) {
  for (char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
    // characters without the cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f || c == '\\') return true;
  }
  return false;
}

std::optional<std::uint16_t> parse_port(std::string_view text) {
  // Five digits reach at most 99999, so the sum cannot overflow. Leading zeros use up the length:
  // "00443" is 443, "000443" fails.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decode_form_component(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '+') {
      out += ' ';
    } else if (raw[i] == '%' && i + 2 < raw.size() && hex_value(raw[i + 1]) >= 0 && hex_value(raw[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A; a cut-off "%4" at the end is copied as it
      // stands.
      out += static_cast<char>(hex_value(raw[i + 1]) * 16 + hex_value(raw[i + 2]));
      i += 2;
    } else {
      out += raw[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::uint16_t> WebAddress::effective_port() const {
  if (port) return port;
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::expected<WebAddress, std::string> parse_web_address(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !ascii::is_alnum(text[0]) ||
      !std::ranges::all_of(text.substr(0, colon), is_scheme_char) || (text[0] >= '0' && text[0] <= '9')) {
    return std::unexpected("relative URL without a base");
  }
  if (has_forbidden_char(text)) return std::unexpected("invalid character in address");
  WebAddress address;
  address.scheme = ascii::lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  // The fragment is cut before the query is sought, because a "?" behind "#" belongs to the
  // fragment.
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    address.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  if (!rest.starts_with("//")) {
    // For "mailto:a@b" the path is "a@b" and the host stays empty.
    address.path = rest;
    return address;
  }
  rest.remove_prefix(2);
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  address.path = slash == std::string_view::npos ? "" : rest.substr(slash);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  const std::size_t bracket = authority.rfind(']');
  const std::size_t port_colon = authority.rfind(':');
  // Colons inside an IPv6 literal are not port separators: in "[::1]" the last colon precedes the
  // bracket, in "[::1]:8080" it follows and starts the port.
  if (port_colon != std::string_view::npos && (bracket == std::string_view::npos || port_colon > bracket)) {
    host = authority.substr(0, port_colon);
    const std::string_view port_text = authority.substr(port_colon + 1);
    // A bare colon, as in "example.com:", counts as no port.
    if (!port_text.empty()) {
      address.port = parse_port(port_text);
      if (!address.port) return std::unexpected("invalid port number");
    }
  }
  if (host.empty()) return std::unexpected("empty host");
  address.host = ascii::lower(host);
  if (address.path.empty() && (address.scheme == "http" || address.scheme == "https")) address.path.push_back('/');
  return address;
}

std::map<std::string, std::string, std::less<>> decode_form_query(std::string_view query) {
  std::map<std::string, std::string, std::less<>> values;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // Moves on before the empty piece is skipped, so "a=1&&b=2" cannot loop forever.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    // Only the first "=" splits: "a=b=c" stores "b=c" under "a", and a key without "=" gets an
    // empty value.
    values.insert_or_assign(decode_form_component(piece.substr(0, eq)),
                            eq == std::string_view::npos ? std::string() : decode_form_component(piece.substr(eq + 1)));
  }
  return values;
}

}  // namespace kestova::sign_in_window
