#pragma once
// The core's HTTP proxy to the web service: the request procedure behind kestova_api_request,
// which the Google sign-in exchange also calls directly.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/json.h"

namespace kestova::kestova_api {

// Transport failures collapse to these two codes; the interface reads both as network trouble.
inline constexpr std::string_view kRequestTimeout = "KESTOVA_REQUEST_TIMEOUT";
inline constexpr std::string_view kRequestUnreachable = "KESTOVA_REQUEST_UNREACHABLE";
// A response body is kept in memory whole, up to this size; a larger one fails the request.
inline constexpr std::size_t kLongestResponseBody = std::size_t{32} << 20;
inline constexpr std::string_view kResponseTooLarge = "The service's answer is larger than 32 MiB";

struct KestovaApiRequest {
  std::string url;
  std::string method = "GET";                                // any letter case
  std::optional<std::string> body;                           // absent and empty both send no body
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::optional<std::uint64_t> timeout_secs;
};

struct KestovaApiResponse {
  std::uint16_t status = 0;
  std::string body;
  // "X-New-Token" of the response, when the service sent one made of printable ASCII and tabs.
  std::optional<std::string> new_token;
};

// The whole-exchange time-out: `timeout_secs` when it is 1 to 299, otherwise 300 seconds.
[[nodiscard]] std::chrono::seconds request_timeout(std::optional<std::uint64_t> timeout_secs);

// Performs one request on a fresh client and answers the final response, whatever its status.
// Fails with "Kestova API URL is required", "Kestova API URL must be http(s)", "Unsupported HTTP
// method: {METHOD}" (before any network activity), one of the two transport codes, or
// kResponseTooLarge. Redirects are followed as redirect_policy.h says, at most 10 of them. Writes the
// "[api]" line, and "[enhance]" lines for template generation, to standard error.
// Blocks for up to the time-out; any number of calls may run at once on different threads.
[[nodiscard]] std::expected<KestovaApiResponse, std::string> perform_api_request(const KestovaApiRequest& request);

// The `request` record of the command, already type-checked by the command table.
[[nodiscard]] KestovaApiRequest api_request_from_json(const Json& record);

// {status, body, headers} in this order; `headers` only when it holds the token.
[[nodiscard]] Json to_json(const KestovaApiResponse& response);

}  // namespace kestova::kestova_api
