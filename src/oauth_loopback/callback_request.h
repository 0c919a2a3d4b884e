#pragma once
// Reading what a browser sends to the loopback receiver. Every byte comes from an unknown local
// process: any input gives a result, never a crash, in time linear in its length.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::oauth_loopback {

// The most the receiver reads of one request.
inline constexpr std::size_t kMaxRequestBytes = 8192;

struct CallbackRequest {
  std::string path;
  std::map<std::string, std::string, std::less<>> query;  // for a repeated key the last value
};

// The request line of `bytes`: nullopt unless its first word is exactly "GET" and a target
// follows. Bytes that are not UTF-8 are replaced first.
[[nodiscard]] std::optional<CallbackRequest> parse_callback_request(std::string_view bytes);

// "%XX" decoded ("+" stays "+"); the raw text when the decoded bytes are not UTF-8.
[[nodiscard]] std::string decode_query_component(std::string_view raw);

struct CapturedCode {
  std::string code;
  std::string state;
};

// What the receiver does with one connection.
struct CallbackVerdict {
  enum class Kind {
    keep_waiting,  // nothing answered: not a GET request
    not_found,     // answered "404 Not Found": another path
    failure,       // the wait ends with `failure_text`, nothing answered
    captured,      // answered with the callback page; the wait ends with `captured`
  };
  Kind kind = Kind::keep_waiting;
  std::string failure_text;
  CapturedCode captured;
};

// The path is compared exactly; the state in constant time.
[[nodiscard]] CallbackVerdict judge_callback(std::string_view bytes, std::string_view expected_path,
                                             std::string_view expected_state);

}  // namespace kestova::oauth_loopback
