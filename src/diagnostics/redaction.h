#pragma once
// Removes access tokens from diagnostic text before it is stored or leaves the machine.
#include <string>
#include <string_view>

namespace kestova::diagnostics {

// One left-to-right pass, any letter case of the key:
//  - access_token=VALUE or access_token%3DVALUE becomes access_token=REDACTED; the value ends
//    before a tab, line feed, carriage return, space, '"', '&', '\'', '<', '>', '\\' or the end;
//  - access_token" : "STRING" (white space optional, escapes honoured, closing quote optional)
//    becomes access_token":"REDACTED"; a value that is not a string stays as it is.
// Everything else is copied unchanged. Redacting a redacted text changes nothing.
[[nodiscard]] std::string redact_access_tokens(std::string_view text);

}  // namespace kestova::diagnostics
