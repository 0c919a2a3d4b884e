/*
 * Recognises the WeChat redirect among the window's navigations and takes the code and state from
 * its query. is_wechat_callback compares addresses only, so a match says nothing about the query;
 * extract_code checks that.
 */
#include "wechat_oauth/callback_test.h"

#include "common/constant_time.h"

namespace kestova::wechat_oauth {
namespace {

// "/cb//" becomes "/cb", and "/" becomes empty, so a bare host equals one written with a slash.
std::string_view without_trailing_slashes(std::string_view path) {
  while (path.ends_with('/')) path.remove_suffix(1);
  return path;
}

}  // namespace

bool is_wechat_callback(const sign_in_window::WebAddress& target, const sign_in_window::WebAddress& redirect) {
  return target.scheme == redirect.scheme && target.host == redirect.host &&
         target.effective_port() == redirect.effective_port() &&
         without_trailing_slashes(target.path) == without_trailing_slashes(redirect.path);
}

std::expected<CapturedCode, std::string> extract_code(std::string_view query, std::string_view expected_state) {
  const auto values = sign_in_window::decode_form_query(query);
  const auto state = values.find("state");
  if (state == values.end()) return std::unexpected("OAuth callback missing state");
  // The state is checked before the code is looked at, so a callback with a foreign state is
  // refused whatever else it carries.
  if (!equal_constant_time(state->second, expected_state)) return std::unexpected("OAuth state mismatch");
  const auto code = values.find("code");
  // "code=" with no value counts as missing.
  if (code == values.end() || code->second.empty()) return std::unexpected("OAuth callback missing authorization code");
  return CapturedCode{code->second, state->second};
}

}  // namespace kestova::wechat_oauth
