#pragma once
// The parts of an absolute web address that a sign-in window compares: what a provider's page
// navigates to, and the addresses the interface hands over. Any text gives a result or an
// error, never a crash.
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::sign_in_window {

struct WebAddress {
  std::string scheme;                 // lower case, without ":"
  std::string host;                   // lower case; empty for addresses without an authority
  std::optional<std::uint16_t> port;  // as written
  std::string path;                   // raw, as written
  std::string query;                  // raw, without "?"

  // The written port, else the scheme's default one (none for schemes without a default).
  [[nodiscard]] std::optional<std::uint16_t> effective_port() const;
};

// Fails with the reason ("relative URL without a base", "empty host", "invalid port number",
// "invalid character in address") when `text` is not an absolute address.
[[nodiscard]] std::expected<WebAddress, std::string> parse_web_address(std::string_view text);

// A query decoded as form data ("+" is a space, "%XX" a byte); for a repeated key the last
// value counts. Undecodable escapes stay as written.
[[nodiscard]] std::map<std::string, std::string, std::less<>> decode_form_query(std::string_view query);

}  // namespace kestova::sign_in_window
