/*
 * Runs the WeChat authorization page in a sign-in window and turns its redirect into a code and
 * state. A bad address or blank state is returned as error text before that window is run; after
 * that, the callback tests the targets it is given against the parsed redirect address.
 */
#include "wechat_oauth/code_capture.h"

#include "common/unicode_text.h"
#include "lib/text.h"
#include "wechat_oauth/callback_test.h"

namespace kestova::wechat_oauth {

using sign_in_window::parse_web_address;
using sign_in_window::WindowOutcome;

WindowOutcome capture_code(const CodeRequest& request, const sign_in_window::WindowKind& kind,
                           const sign_in_window::WindowHooks& hooks) {
  // Comes before the input checks, so a leftover window is dealt with even when the request is
  // then refused.
  sign_in_window::close_leftover_window(kind, hooks);
  if (auto parsed = parse_web_address(request.auth_url); !parsed) {
    return std::unexpected(text::concat("Invalid WeChat auth URL: ", parsed.error()));
  }
  auto redirect = parse_web_address(unicode::trim_white_space(request.redirect_uri));
  if (!redirect) return std::unexpected(text::concat("Invalid WeChat redirect_uri: ", redirect.error()));
  const std::string state(unicode::trim_white_space(request.state));
  if (state.empty()) return std::unexpected("WeChat OAuth state is required");
  // The callback holds its own redirect and state, so it does not depend on this function's
  // locals.
  return sign_in_window::run_sign_in_window(
      kind, request.auth_url,
      [redirect = std::move(*redirect), state](const std::string& target) -> std::optional<WindowOutcome> {
        const auto address = parse_web_address(target);
        // An unparsable or unrelated target gives no outcome rather than an error; once the
        // address is the callback, a failed extraction is an error.
        if (!address || !is_wechat_callback(*address, redirect)) return std::nullopt;
        auto captured = extract_code(address->query, state);
        if (!captured) return std::unexpected(captured.error());
        return Json{{"code", captured->code}, {"state", captured->state}};
      },
      hooks);
}

}  // namespace kestova::wechat_oauth
