#pragma once
// The "[api]" line of the proxy. It never carries the bodies of sign-in or token traffic nor
// long "eyJ…" runs (JSON web tokens).
#include <string>
#include <string_view>

namespace kestova::kestova_api::request_log {

// "[api] {METHOD} {path} 返回结果是 {outcome}", with its credentials redacted (redaction.h).
[[nodiscard]] std::string request_line(std::string_view method, std::string_view url, std::string_view outcome);

// The outcome of a request that got a response: its status and a preview of the body, or
// "(正文已省略)" for sign-in and token URLs.
[[nodiscard]] std::string response_outcome(std::string_view url, long status, std::string_view body);

}  // namespace kestova::kestova_api::request_log
