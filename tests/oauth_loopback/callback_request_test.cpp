// Reading the loopback receiver's requests: decoding rules and hostile bytes.
#include <gtest/gtest.h>

#include "oauth_loopback/callback_request.h"
#include "oauth_loopback/redirect_target.h"

namespace kestova::oauth_loopback {
namespace {

// A "%" without two hex digits after it stays as it is and reading resumes at the next character:
// in "%%41" the first "%" is kept and "%41" becomes "A", giving "%A". "%FF" decodes to a byte that
// is not valid UTF-8, so the raw text comes back instead.
TEST(CallbackRequest, QueryComponentsArePercentDecodedWhenTheResultIsUtf8) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a%20b", "a b"}, {"a+b", "a+b"},
      {"%2B%2b", "++"}, {"%C3%A9", "\xC3\xA9"},
      {"%FF", "%FF"},   {"%zz%4", "%zz%4"},
      {"100%", "100%"}, {"%%41", "%A"},
      {"", ""},         {"%00", std::string_view("\0", 1)},
  };
  for (auto [raw, decoded] : cases) EXPECT_EQ(decode_query_component(raw), decoded) << raw;
}

TEST(CallbackRequest, TheRequestLineGivesPathAndQuery) {
  auto request = parse_callback_request("GET\t/cb?a=1&&b&c=x=y&a=2&%61=3&=empty HTTP/1.1\nHost: x\r\n\r\nbody");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->path, "/cb");
  const std::map<std::string, std::string, std::less<>> expected{{"a", "3"}, {"c", "x=y"}, {"", "empty"}};
  EXPECT_EQ(request->query, expected);
  EXPECT_EQ(request->hosts, std::vector<std::string>{"x"});
  EXPECT_FALSE(request->has_origin);

  auto bare = parse_callback_request("GET /only\r\n");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->path, "/only");
  EXPECT_TRUE(bare->query.empty());
}

// The method is matched by case and from the very first byte, so leading white space or a byte
// order mark is enough to refuse the request.
TEST(CallbackRequest, AnythingButAGetWithATargetIsNotARequest) {
  for (std::string_view bytes :
       {"", "GET", "GET \r\n", "POST /cb HTTP/1.1", "get /cb", " \n GET /cb", "GETX /cb", "\xEF\xBB\xBFGET /cb"}) {
    EXPECT_FALSE(parse_callback_request(bytes)) << bytes;
  }
}

TEST(CallbackRequest, OnlyTheFirstLineAndTheFirstBytesCount) {
  std::string long_target = "GET /cb?code=" + std::string(20'000, 'x') + "&state=s HTTP/1.1\r\n";
  auto request = parse_callback_request(long_target);
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->query.contains("state")) << "bytes past the read limit are never seen";
  EXPECT_EQ(judge_callback(long_target, {"/cb", "s", {"h"}}).kind, CallbackVerdict::Kind::refused)
      << "nor is the Host header behind them";
}

TEST(CallbackRequest, JudgingComparesThePathExactlyAndTheStateAfterDecoding) {
  using Kind = CallbackVerdict::Kind;
  const CallbackExpectations expected{"/cb", "a+b+c", {"127.0.0.1:8767"}};
  EXPECT_EQ(judge_callback("GET /cb/?code=1&state=a%2Bb+c\r\nHost: 127.0.0.1:8767\r\n\r\n", expected).kind,
            Kind::not_found);
  EXPECT_EQ(judge_callback("PUT /cb?code=1&state=a%2Bb+c\r\nHost: 127.0.0.1:8767\r\n\r\n", expected).kind,
            Kind::keep_waiting);
  auto captured =
      judge_callback("GET /cb?code=1&state=a%2Bb+c HTTP/1.1\nhOsT:\t127.0.0.1:8767 \n\nOrigin: x", expected);
  ASSERT_EQ(captured.kind, Kind::captured);
  EXPECT_EQ(captured.captured.state, "a+b+c");
}

TEST(RedirectTarget, AuthorityAndPathAreSplitAsWritten) {
  struct Case {
    std::string_view uri, path, host;
    std::uint16_t port;
  };
  // Without a port the result is 80, even for https. A leading "+" in the port is accepted, the
  // query and fragment stay in the path, and brackets or a user name stay in the host.
  const Case cases[] = {
      {"http://127.0.0.1:8767/oauth/microsoft/callback", "/oauth/microsoft/callback", "127.0.0.1", 8767},
      {"https://localhost", "/", "localhost", 80},
      {"http://h:+81/a/b?x=1#f", "/a/b?x=1#f", "h", 81},
      {"http://[::1]:9000/", "/", "[::1]", 9000},
      {"http://user@h:1/", "/", "user@h", 1},
  };
  for (const Case& c : cases) {
    auto target = parse_redirect_target(c.uri);
    ASSERT_TRUE(target) << c.uri;
    EXPECT_EQ(target->expected_path, c.path) << c.uri;
    EXPECT_EQ(target->host, c.host) << c.uri;
    EXPECT_EQ(target->port, c.port) << c.uri;
  }
}

}  // namespace
}  // namespace kestova::oauth_loopback
