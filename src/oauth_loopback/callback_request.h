#pragma once
// Reading what a browser sends to the loopback receiver. Every byte comes from an unknown local
// process: any input gives a result, never a crash, in time linear in its length.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::oauth_loopback {

// The most the receiver reads of one request.
inline constexpr std::size_t kMaxRequestBytes = 8192;

struct CallbackRequest {
  std::string path;
  std::map<std::string, std::string, std::less<>> query;  // for a repeated key the last value
  std::vector<std::string> hosts;                         // the value of every "Host" header, trimmed
  bool has_origin = false;                                // an "Origin" header came: a page's script sent it
};

// The request line and the headers of `bytes`: nullopt unless the first word is exactly "GET"
// and a target follows. Bytes that are not UTF-8 are replaced first.
[[nodiscard]] std::optional<CallbackRequest> parse_callback_request(std::string_view bytes);

// "%XX" decoded ("+" stays "+"); the raw text when the decoded bytes are not UTF-8.
[[nodiscard]] std::string decode_query_component(std::string_view raw);

struct CapturedCode {
  std::string code;
  std::string state;
};

// What the receiver waits for: the callback of one sign-in.
struct CallbackExpectations {
  std::string path;
  std::string state;
  std::vector<std::string> hosts;  // the "Host" values the browser sends for the redirect URI
};

// What the receiver does with one connection. Only the provider's answer to this sign-in (its
// path, its state) ends the wait; anything another local process or a web page can send is
// answered and the wait goes on.
struct CallbackVerdict {
  enum class Kind {
    keep_waiting,  // nothing answered: not a GET request
    not_found,     // answered "404 Not Found": another path
    refused,       // answered "400 Bad Request" with `failure_text`: not this sign-in's callback
    failure,       // the wait ends with `failure_text`, nothing answered
    captured,      // answered with the callback page; the wait ends with `captured`
  };
  Kind kind = Kind::keep_waiting;
  std::string failure_text;
  CapturedCode captured;
};

// The path is compared exactly, the host ignoring case, the state in constant time. A request
// with an "Origin" header, another host, no state or another state is refused.
[[nodiscard]] CallbackVerdict judge_callback(std::string_view bytes, const CallbackExpectations& expected);

}  // namespace kestova::oauth_loopback
