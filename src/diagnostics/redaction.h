#pragma once
// Removes credentials from diagnostic text before it is stored or leaves the machine.
#include <string>
#include <string_view>

namespace kestova::diagnostics {

// One left-to-right pass. The keys are access_token, refresh_token and id_token, in any letter
// case:
//  - key=VALUE or key%3DVALUE becomes key=REDACTED (the key in lower case); the value ends
//    before a tab, line feed, carriage return, space, '"', '&', '\'', '<', '>', '\\' or the end;
//  - key" : "STRING" (white space optional, escapes honoured, closing quote optional) becomes
//    key":"REDACTED"; a value that is not a string stays as it is;
//  - JSON inside a JSON string, key\" : \"VALUE\", and key: VALUE or key = VALUE (the value
//    possibly quoted, ending also at ',', ';', '}' or ']') keep their separators and get
//    REDACTED for the value;
//  - "Bearer CREDENTIAL" (any case, as a word) becomes "Bearer REDACTED";
//  - the user-info of a URL ("scheme://user:password@host") is removed.
// Everything else is copied unchanged. Redacting a redacted text changes nothing.
[[nodiscard]] std::string redact_access_tokens(std::string_view text);

}  // namespace kestova::diagnostics
