/*
 * Checks the two steps that end a WeChat sign-in. is_wechat_callback decides whether a visited
 * address is the redirect URI, and extract_code then takes the code from the query if the state is
 * the expected one. Both work on plain text and parsed addresses from tables, and SCOPED_TRACE
 * names the row that fails.
 */
#include "wechat_oauth/callback_test.h"

#include <gtest/gtest.h>

namespace kestova::wechat_oauth {
namespace {

using sign_in_window::parse_web_address;

TEST(WeChatCallback, ComparesSchemeHostPortAndPathOnly) {
  const auto redirect = parse_web_address("https://www.kestova.cn/wechat/callback");
  ASSERT_TRUE(redirect);
  // Host case does not matter and 443 is the https default, so the upper-case row matches. The
  // last row carries the callback address only inside its query and must not match.
  const std::pair<std::string_view, bool> cases[] = {
      {"https://www.kestova.cn/wechat/callback?code=c&state=s", true},
      {"https://www.kestova.cn/wechat/callback/", true},  // a trailing "/" the redirect URI lacks
      {"https://WWW.KESTOVA.CN:443/wechat/callback", true},
      {"https://www.kestova.cn:8443/wechat/callback", false},  // another port
      {"http://www.kestova.cn/wechat/callback", false},
      {"https://kestova.cn/wechat/callback", false},
      {"https://www.kestova.cn/wechat/callback/more", false},
      {"https://www.kestova.cn/wechat", false},
      {"https://open.weixin.qq.com/connect/qrconnect?redirect_uri=https://www.kestova.cn/wechat/callback", false},
  };
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    auto target = parse_web_address(url);
    ASSERT_TRUE(target);
    EXPECT_EQ(is_wechat_callback(*target, *redirect), expected);
  }
  // Now the redirect carries the slashes, two of them, so slashes at the end are ignored on either
  // side and more than one at a time.
  const auto slashed = parse_web_address("http://127.0.0.1:8080/wechat/callback//");
  const auto plain = parse_web_address("http://127.0.0.1:8080/wechat/callback");
  EXPECT_TRUE(is_wechat_callback(*plain, *slashed));
}

TEST(WeChatCallback, ExtractsTheCodeForTheExpectedStateOnly) {
  struct Case {
    std::string_view query;
    std::string_view error;  // empty: captured
    std::string_view code;
  };
  // In a form query + is a space and %2B is a plus, so a+b%2Bc gives "a b+c". The s1x row shows
  // that the whole state is compared, not its beginning. A state that is present but empty is a
  // mismatch, while an empty code counts as missing.
  const Case cases[] = {
      {"code=abc&state=kestova_desktop_s1", "", "abc"},
      {"state=kestova_desktop_s1&code=a+b%2Bc", "", "a b+c"},
      {"code=first&code=second&state=kestova_desktop_s1", "", "second"},  // the last value counts
      {"code=abc", "OAuth callback missing state", ""},
      {"code=abc&state=kestova_desktop_s2", "OAuth state mismatch", ""},
      {"code=abc&state=kestova_desktop_s1x", "OAuth state mismatch", ""},
      {"code=abc&state=", "OAuth state mismatch", ""},
      {"state=kestova_desktop_s1", "OAuth callback missing authorization code", ""},
      {"state=kestova_desktop_s1&code=", "OAuth callback missing authorization code", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    auto captured = extract_code(c.query, "kestova_desktop_s1");
    if (c.error.empty()) {
      ASSERT_TRUE(captured) << captured.error();
      EXPECT_EQ(captured->code, c.code);
      EXPECT_EQ(captured->state, "kestova_desktop_s1");
    } else {
      ASSERT_FALSE(captured);
      EXPECT_EQ(captured.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace kestova::wechat_oauth
