// Which request follows a redirect: method, body and Authorization by status and target.
#include "kestova_api/redirect_policy.h"

#include <gtest/gtest.h>

namespace kestova::kestova_api {
namespace {

TEST(UrlOrigin, IsSchemeHostAndPortInLowerCase) {
  EXPECT_EQ(url_origin("HTTPS://Api.Example.COM/a?b"), "https://api.example.com:443");
  EXPECT_EQ(url_origin("http://127.0.0.1:8080/x"), "http://127.0.0.1:8080");
  EXPECT_EQ(url_origin("http://user:pw@example.com/"), "http://example.com:80");
  EXPECT_EQ(url_origin("ftp://example.com/"), "");
  EXPECT_EQ(url_origin("not a url"), "");
}

struct HopCase {
  const char* name;
  const char* from_url;
  const char* method;
  long status;
  const char* location;
  const char* method_after;
  bool body_after;
  bool authorization_after;
};
void PrintTo(const HopCase& c, std::ostream* os) { *os << c.name; }

class NextHop : public ::testing::TestWithParam<HopCase> {};

TEST_P(NextHop, FollowsAsTheWebViewsFetch) {
  const HopCase& c = GetParam();
  const auto next = next_hop(Hop{c.from_url, c.method, true, true}, c.status, c.location);
  ASSERT_TRUE(next.has_value()) << next.error();
  EXPECT_EQ(next->url, c.location);
  EXPECT_EQ(next->method, c.method_after);
  EXPECT_EQ(next->with_body, c.body_after);
  EXPECT_EQ(next->with_authorization, c.authorization_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextHop,
    ::testing::Values(
        HopCase{"SeeOtherIsGet", "https://a.test/x", "PUT", 303, "https://a.test/y", "GET", false, true},
        HopCase{"FoundPostIsGet", "https://a.test/x", "POST", 302, "https://a.test/y", "GET", false, true},
        HopCase{"MovedPatchStays", "https://a.test/x", "PATCH", 301, "https://a.test/y", "PATCH", true, true},
        HopCase{"TemporaryKeepsAll", "https://a.test/x", "POST", 307, "https://a.test/y", "POST", true, true},
        HopCase{"TemporaryElsewhereDropsBody", "https://a.test/x", "POST", 307, "https://b.test/y", "POST", false,
                false},
        HopCase{"OtherPortIsElsewhere", "http://127.0.0.1:1/x", "PUT", 308, "http://127.0.0.1:2/x", "PUT", false,
                false},
        HopCase{"HttpToHttpsIsElsewhere", "http://a.test/x", "GET", 301, "https://a.test/x", "GET", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextHop, AuthorizationOnceDroppedStaysOff) {
  const auto next = next_hop(Hop{"https://b.test/y", "GET", false, false}, 302, "https://b.test/z");
  ASSERT_TRUE(next.has_value());
  EXPECT_FALSE(next->with_authorization);
}

TEST(NextHop, RefusesHttpsToHttpAndOtherSchemes) {
  EXPECT_FALSE(next_hop(Hop{"https://a.test/x", "GET", false, true}, 302, "http://a.test/x").has_value());
  EXPECT_FALSE(next_hop(Hop{"https://a.test/x", "GET", false, true}, 302, "ftp://a.test/x").has_value());
  EXPECT_FALSE(next_hop(Hop{"http://a.test/x", "GET", false, true}, 302, "file:///etc/passwd").has_value());
}

}  // namespace
}  // namespace kestova::kestova_api
