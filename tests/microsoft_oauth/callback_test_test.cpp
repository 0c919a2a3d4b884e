/*
 * Checks which web addresses count as the end of a Microsoft sign-in, and where the list of
 * accepted domains comes from. Each address is parsed first and then judged by its host and its
 * query keys together.
 */
#include "microsoft_oauth/callback_test.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestova::microsoft_oauth {
namespace {

// Must equal the list maker_domains() gives when the environment variable is unset; the last test
// compares the two.
const std::vector<std::string> kDomains = {"kestova.com", "kestova.cn", "kestova-sso.com"};

TEST(MicrosoftCallback, NeedsATrustedHostAndTheSessionInTheQuery) {
  const std::pair<std::string_view, bool> cases[] = {
      {"https://sso.partner.test/done?token=t&userId=1&username=u", true},  // the expected origin's host
      {"https://SSO.PARTNER.TEST/done?username=u&userId=1&token=", true},   // any case, any order, empty values
      {"http://localhost:9/x?token=t&userId=1&username=u", true},
      {"http://127.0.0.1:8767/x?token=t&userId=1&username=u", true},
      {"https://kestova.com/cb?token=t&userId=1&username=u", true},
      {"https://app.kestova.cn/cb?token=t&userId=1&username=u", true},
      {"https://login.kestova-sso.com/cb?token=t&userId=1&username=u", true},
      {"https://evilkestova.com/cb?token=t&userId=1&username=u", false},  // not under the maker's domain
      {"https://kestova.com.evil.test/cb?token=t&userId=1&username=u", false},
      {"https://login.microsoftonline.test/cb?token=t&userId=1&username=u", false},
      {"https://sso.partner.test/done?token=t&userId=1", false},  // no "username": the wait goes on
      {"https://sso.partner.test/done?token=t&user%49d=1&username=u", true},
      {"https://sso.partner.test/done#token=t&userId=1&username=u", false},
  };
  // A key may be percent-encoded: "user%49d" decodes to "userId" and matches. Keys after "#"
  // belong to the fragment and don't count.
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    auto target = sign_in_window::parse_web_address(url);
    ASSERT_TRUE(target);
    EXPECT_EQ(is_microsoft_callback(*target, "sso.partner.test", kDomains), expected);
  }
}

TEST(MicrosoftCallback, TheMakersDomainsAreASetting) {
  ::setenv("KESTOVA_SIGN_IN_DOMAINS", " kestova.localhost , Other.Test,", 1);
  // Entries are split at commas, trimmed and lowercased, and the empty piece after the last comma
  // is dropped, so " kestova.localhost , Other.Test," gives two domains.
  EXPECT_EQ(maker_domains(), (std::vector<std::string>{"kestova.localhost", "other.test"}));
  ::unsetenv("KESTOVA_SIGN_IN_DOMAINS");
  EXPECT_EQ(maker_domains(), kDomains);
}

}  // namespace
}  // namespace kestova::microsoft_oauth
