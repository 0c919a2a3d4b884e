#include "microsoft_oauth/token_capture.h"

#include "common/unicode_text.h"
#include "lib/text.h"
#include "microsoft_oauth/callback_test.h"

namespace kestova::microsoft_oauth {

using sign_in_window::parse_web_address;
using sign_in_window::WindowOutcome;

WindowOutcome capture_token(const std::string& auth_url, const std::string& expected_callback_origin,
                            const std::optional<std::string>& expected_callback_url,
                            const sign_in_window::WindowKind& kind, const sign_in_window::WindowHooks& hooks) {
  sign_in_window::close_leftover_window(kind, hooks);
  if (auto parsed = parse_web_address(auth_url); !parsed) {
    return std::unexpected(text::concat("Invalid Microsoft auth URL: ", parsed.error()));
  }
  std::string_view origin = unicode::trim_white_space(expected_callback_origin);
  while (origin.ends_with('/')) origin.remove_suffix(1);
  if (origin.empty()) {
    return std::unexpected(
        "expected_callback_origin is required: set the single-sign-on base (VITE_KESTOVA_SSO_BASE when building the "
        "interface, or KESTOVA_SSO_BASE for the desktop program)");
  }
  ExpectedCallback expected;
  if (auto origin_address = parse_web_address(origin)) expected.origin = std::move(*origin_address);
  if (expected_callback_url) {
    auto address = parse_web_address(unicode::trim_white_space(*expected_callback_url));
    if (!address) return std::unexpected(text::concat("Invalid expected callback URL: ", address.error()));
    expected.address = std::move(*address);
  }
  return sign_in_window::run_sign_in_window(
      kind, auth_url,
      [expected, domains = maker_domains()](const std::string& target) -> std::optional<WindowOutcome> {
        const auto address = parse_web_address(target);
        if (!address || !is_microsoft_callback(*address, expected, domains)) return std::nullopt;
        return Json(target);
      },
      hooks);
}

}  // namespace kestova::microsoft_oauth
