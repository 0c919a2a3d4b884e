#include "sign_in_window/web_address.h"

#include <gtest/gtest.h>

namespace kestova::sign_in_window {
namespace {

struct AddressCase {
  std::string_view text;
  std::string_view scheme, host;
  std::optional<std::uint16_t> effective_port;
  std::string_view path, query;
};

TEST(WebAddress, SplitsWhatTheCallbackTestsCompare) {
  const AddressCase cases[] = {
      {"https://Login.Example.COM/wechat/callback?code=a&state=b#top", "https", "login.example.com", 443,
       "/wechat/callback", "code=a&state=b"},
      {"http://127.0.0.1:8767/oauth/microsoft/callback", "http", "127.0.0.1", 8767, "/oauth/microsoft/callback", ""},
      {"HTTP://user:secret@host.test:80", "http", "host.test", 80, "/", ""},
      {"http://[::1]:9/x", "http", "[::1]", 9, "/x", ""},
      {"https://host.test:/p", "https", "host.test", 443, "/p", ""},
      {"kestova://oauth/microsoft?code=1", "kestova", "oauth", std::nullopt, "/microsoft", "code=1"},
      {"about:blank", "about", "", std::nullopt, "blank", ""},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto address = parse_web_address(c.text);
    ASSERT_TRUE(address) << address.error();
    EXPECT_EQ(address->scheme, c.scheme);
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->effective_port(), c.effective_port);
    EXPECT_EQ(address->path, c.path);
    EXPECT_EQ(address->query, c.query);
  }
}

TEST(WebAddress, RefusesWhatIsNotAnAbsoluteAddress) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "relative URL without a base"},
      {"/oauth/callback", "relative URL without a base"},
      {"login.example.com/path", "relative URL without a base"},
      {"1http://host", "relative URL without a base"},
      {"https://", "empty host"},
      {"https://:443/x", "empty host"},
      {"https://host:99999/", "invalid port number"},
      {"https://host:8a/", "invalid port number"},
      {"https://ho st/", "invalid character in address"},
      {"https://host/\n", "invalid character in address"},
      {"https://evil.test\\@host.test/", "invalid character in address"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    auto address = parse_web_address(text);
    ASSERT_FALSE(address);
    EXPECT_EQ(address.error(), reason);
  }
}

TEST(WebAddress, DecodesTheQueryAsFormData) {
  const auto values = decode_form_query("a=1&b=x+y%26z&a=2&&flag&c=%zz&%75sername=n&e=");
  const std::map<std::string, std::string, std::less<>> expected = {{"a", "2"},   {"b", "x y&z"},    {"flag", ""},
                                                                    {"c", "%zz"}, {"username", "n"}, {"e", ""}};
  EXPECT_EQ(values, expected);
}

}  // namespace
}  // namespace kestova::sign_in_window
