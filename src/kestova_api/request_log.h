#pragma once
// The "[api]" line of the proxy. Desktop sessions keep standard error in the journal, so by
// default it names only the status and the body's size: answers carry meeting text. With the
// debug setting KESTOVA_API_LOG_BODIES=1 it shows a preview of the body, but never the bodies of
// sign-in or token traffic nor long "eyJ…" runs (JSON web tokens).
#include <string>
#include <string_view>

namespace kestova::kestova_api::request_log {

// "[api] {METHOD} {path} 返回结果是 {outcome}", with its credentials redacted (redaction.h).
[[nodiscard]] std::string request_line(std::string_view method, std::string_view url, std::string_view outcome);

// The outcome of a request that got a response: "status={status} size={bytes}"; with the debug
// setting its status and a preview of the body, or "(正文已省略)" for sign-in and token URLs.
[[nodiscard]] std::string response_outcome(std::string_view url, long status, std::string_view body);

}  // namespace kestova::kestova_api::request_log
