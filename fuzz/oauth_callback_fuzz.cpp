// Whatever a local process writes to the loopback receiver, reading it ends without a crash, and
// a code is captured only from a GET of the expected path that carries the expected state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "common/unicode_text.h"
#include "oauth_loopback/callback_request.h"

namespace {

namespace loopback = kestova::oauth_loopback;

constexpr std::string_view kPath = "/oauth/microsoft/callback";
constexpr std::string_view kState = "0123456789abcdef0123456789abcdef";

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto request = loopback::parse_callback_request(bytes);
  const loopback::CallbackVerdict verdict = loopback::judge_callback(bytes, kPath, kState);

  check(request.has_value() != std::holds_alternative<loopback::KeepWaiting>(verdict));
  if (request) {
    check(kestova::unicode::is_valid_utf8(request->path));
    check(request->path.find('?') == std::string::npos);
    check(std::holds_alternative<loopback::NotFound>(verdict) == (request->path != kPath));
    for (const auto& [key, value] : request->query) {
      check(kestova::unicode::is_valid_utf8(key) && kestova::unicode::is_valid_utf8(value));
    }
  }
  if (const auto* captured = std::get_if<loopback::CapturedCode>(&verdict)) {
    check(captured->state == kState);
  }
  return 0;
}
