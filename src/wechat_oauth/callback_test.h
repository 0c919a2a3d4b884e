#pragma once
// Which navigation of the WeChat sign-in window is the redirect back to the maker's page, and
// what it carries.
#include <expected>
#include <string>
#include <string_view>

#include "sign_in_window/web_address.h"

namespace kestova::wechat_oauth {

// Same scheme, host, port (the scheme's default when none is written) and path as the redirect
// URI; trailing "/" of both paths do not count, nor does the query.
[[nodiscard]] bool is_wechat_callback(const sign_in_window::WebAddress& target,
                                      const sign_in_window::WebAddress& redirect);

struct CapturedCode {
  std::string code;
  std::string state;
};

// The code and state of the callback's query; the state is compared in constant time.
[[nodiscard]] std::expected<CapturedCode, std::string> extract_code(std::string_view query,
                                                                    std::string_view expected_state);

}  // namespace kestova::wechat_oauth
