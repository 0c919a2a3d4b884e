/*
 * Sends one HTTP request and follows its redirects itself, with a new CurlRequest for each hop and
 * a single deadline over them all. A bad URL or method is turned away first, without a log line;
 * bad headers, failures before a response head and refused redirects go through one lambda that
 * logs them and returns a code. The last hop's body is gathered by a size-limited sink, made valid
 * UTF-8 and returned with the status. Two converters tie the request and the response to the JSON
 * of the command.
 */
#include "kestova_api/api_request.h"

#include <algorithm>
#include <array>

#include "common/ascii.h"
#include "common/unicode_text.h"
#include "kestova_api/curl_request.h"
#include "kestova_api/diagnostic_line.h"
#include "kestova_api/redirect_policy.h"
#include "kestova_api/request_log.h"
#include "lib/text.h"

namespace kestova::kestova_api {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kLongestChosenTimeoutSecs = 299;
constexpr std::chrono::seconds kDefaultTimeout{300};
constexpr std::string_view kGenerationPath = "/meetings/template/generate";
constexpr int kMaxRedirects = 10;

bool is_supported_method(std::string_view method) {
  constexpr std::array<std::string_view, 5> kMethods = {"GET", "PUT", "POST", "PATCH", "DELETE"};
  return std::ranges::find(kMethods, method) != kMethods.end();
}

// An empty value passes, since all_of holds for no characters.
bool is_printable_token(std::string_view value) {
  return std::ranges::all_of(value, [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c <= 0x7E);
  });
}

long long milliseconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

// A value out of range is replaced, not clamped to the nearest bound: 299 stays 299, while 0 and
// 1000 both become 300.
std::chrono::seconds request_timeout(std::optional<std::uint64_t> timeout_secs) {
  if (timeout_secs && *timeout_secs >= 1 && *timeout_secs <= kLongestChosenTimeoutSecs) {
    return std::chrono::seconds(*timeout_secs);
  }
  return kDefaultTimeout;
}

std::expected<KestovaApiResponse, std::string> perform_api_request(const KestovaApiRequest& request) {
  const std::string url(unicode::trim_white_space(request.url));
  if (url.empty()) return std::unexpected(std::string("Kestova API URL is required"));
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    return std::unexpected(std::string("Kestova API URL must be http(s)"));
  }
  const std::string method = ascii::upper(request.method);
  if (!is_supported_method(method)) return std::unexpected(text::concat("Unsupported HTTP method: ", method));
  // Worked out here but acted on only once the failure lambda exists, so that a bad header is
  // logged like a failed send.
  const bool headers_valid = std::ranges::all_of(
      request.headers, [](const auto& header) { return is_valid_header(header.first, header.second); });
  const bool has_body = request.body && !request.body->empty();

  // Matches anywhere in the URL, the query included. It only adds log lines and does not change
  // how the request is sent.
  const bool generation = url.find(kGenerationPath) != std::string::npos;
  const Clock::time_point started = Clock::now();
  // Fixed once for the whole call, so redirects use up the same time instead of each getting a new
  // allowance. The steady clock keeps it unaffected by changes of the system time.
  const Clock::time_point deadline = started + request_timeout(request.timeout_secs);
  if (generation) write_diagnostic_line("[enhance] template generate started");

  const auto fail_sending = [&](std::string_view code) -> std::expected<KestovaApiResponse, std::string> {
    if (generation) {
      write_diagnostic_line(text::concat("[enhance] template generate failed after ",
                                         milliseconds_between(started, Clock::now()), "ms: ", code));
    }
    // Names the caller's method and URL, even when it was a later hop that failed.
    write_diagnostic_line(request_log::request_line(method, url, text::concat("失败 ", code)));
    return std::unexpected(std::string(code));
  };
  // A header that cannot be put on the wire fails the request as the send would.
  if (!headers_valid) return fail_sending(kRequestUnreachable);

  // The first hop carries the body, if there is one, and the Authorization header; next_hop
  // decides what the following ones keep.
  Hop hop{url, method, has_body, true};
  for (int redirects = 0;; ++redirects) {
    // The cast cuts off fractions, so less than one millisecond left counts as timed out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) return fail_sending(kRequestTimeout);
    auto exchange = CurlRequest::create(hop.url, left);
    if (!exchange) return fail_sending(kRequestUnreachable);
    // The loop has to see each redirect itself, to count it and to let next_hop change the method,
    // body and authorization.
    exchange->stop_at_redirects();
    exchange->set_method(hop.method);
    for (const auto& [name, value] : request.headers) {
      // Once a hop has lost its authorization, the header is skipped in any letter case; the
      // caller's other headers go out on every hop.
      if (hop.with_authorization || !ascii::equals_ignoring_case(name, "Authorization"))
        exchange->add_header(name, value);
    }
    if (hop.with_body) {
      exchange->add_header("Content-Type", "application/json");
      exchange->set_body(*request.body);
    } else if (has_body && hop.method != "GET") {
      // Reached only after a redirect, when the original body was dropped but the method is still
      // not GET.
      exchange->set_body("");
    }
    std::string body;
    bool too_large = false;
    exchange->set_body_sink([&body, &too_large](std::string_view chunk) {
      // Tested before appending, so the kept body never exceeds the limit; exactly 32 MiB is still
      // accepted. The flag later tells this stop apart from a transport failure.
      too_large = body.size() + chunk.size() > kLongestResponseBody;
      if (!too_large) body.append(chunk);
      return !too_large;
    });

    const auto sent = exchange->perform();
    // May be called only while `sent` holds an error; both uses test that first.
    const auto transport_code = [&sent] { return sent.error().timed_out ? kRequestTimeout : kRequestUnreachable; };
    // Only a failure before the response head ends here. A later one goes on, because the status
    // is known by then and the generation line below still reports it.
    if (!sent && !sent.error().after_head) return fail_sending(transport_code());

    const auto status = static_cast<std::uint16_t>(exchange->status());
    // A 3xx answer without a redirect URL is not followed but returned to the caller as the final
    // response.
    if (const auto location = exchange->redirect_url(); sent && location && status / 100 == 3) {
      // `redirects` counts the hops already followed: at 9 the tenth redirect is still followed,
      // at 10 the eleventh fails.
      auto next = redirects < kMaxRedirects ? next_hop(hop, status, *location) : std::unexpected(std::string());
      if (!next) return fail_sending(kRequestUnreachable);
      hop = std::move(*next);
      continue;
    }
    // Measures from the start of the call, earlier hops included, to the head of this response,
    // not to the end of its body. Redirects that are followed never get here.
    if (generation) {
      write_diagnostic_line(text::concat("[enhance] template generate finished in ",
                                         milliseconds_between(started, *exchange->head_received_at()),
                                         "ms status=", status));
    }
    // The head arrived but the body did not: no request line for this one.
    if (!sent) return std::unexpected(std::string(too_large ? kResponseTooLarge : transport_code()));

    KestovaApiResponse response;
    response.status = status;
    // Converted once here, because both the log outcome and to_json read this text.
    response.body = unicode::to_valid_utf8(body);
    // A token with other characters is dropped without failing the request.
    if (auto token = exchange->header("X-New-Token"); token && is_printable_token(*token)) {
      response.new_token = std::move(*token);
    }
    write_diagnostic_line(
        request_log::request_line(method, url, request_log::response_outcome(url, status, response.body)));
    return response;
  }
}

// A body that is not a string counts as absent, and a null timeoutSecs as not given. `url` is the
// one field that must be there.
KestovaApiRequest api_request_from_json(const Json& record) {
  KestovaApiRequest request;
  request.url = record.at("url").get<std::string>();
  if (auto it = record.find("method"); it != record.end()) request.method = it->get<std::string>();
  if (auto it = record.find("body"); it != record.end() && it->is_string()) request.body = it->get<std::string>();
  if (auto it = record.find("headers"); it != record.end()) {
    for (const auto& [name, value] : it->items()) request.headers.emplace_back(name, value.get<std::string>());
  }
  if (auto it = record.find("timeoutSecs"); it != record.end() && !it->is_null()) {
    request.timeout_secs = it->get<std::uint64_t>();
  }
  return request;
}

Json to_json(const KestovaApiResponse& response) {
  Json out = {{"status", response.status}, {"body", response.body}};
  if (response.new_token) out["headers"] = Json{{"X-New-Token", *response.new_token}};
  return out;
}

}  // namespace kestova::kestova_api
