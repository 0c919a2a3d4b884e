// Whatever a local process writes to the loopback receiver, reading it ends without a crash, and
// a code is captured only from a GET of the expected path, sent to the expected host without an
// Origin header, that carries the expected state; nothing else ends the wait.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/unicode_text.h"
#include "oauth_loopback/callback_request.h"

namespace {

namespace loopback = kestova::oauth_loopback;
using Kind = loopback::CallbackVerdict::Kind;

constexpr std::string_view kPath = "/oauth/microsoft/callback";
constexpr std::string_view kState = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kHost = "127.0.0.1:8767";

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto request = loopback::parse_callback_request(bytes);
  const loopback::CallbackExpectations expected{std::string(kPath), std::string(kState), {std::string(kHost)}};
  const loopback::CallbackVerdict verdict = loopback::judge_callback(bytes, expected);

  check(request.has_value() != (verdict.kind == Kind::keep_waiting));
  if (request) {
    check(kestova::unicode::is_valid_utf8(request->path));
    check(request->path.find('?') == std::string::npos);
    check((verdict.kind == Kind::not_found) == (request->path != kPath));
    for (const auto& [key, value] : request->query) {
      check(kestova::unicode::is_valid_utf8(key) && kestova::unicode::is_valid_utf8(value));
    }
  }
  if (verdict.kind == Kind::captured || verdict.kind == Kind::failure) {
    check(request->query.contains("state") && request->query.at("state") == kState);
    check(!request->has_origin && request->hosts.size() == 1);
  }
  if (verdict.kind == Kind::captured) check(verdict.captured.state == kState);
  return 0;
}
