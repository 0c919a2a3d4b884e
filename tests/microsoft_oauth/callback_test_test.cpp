#include "microsoft_oauth/callback_test.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestova::microsoft_oauth {
namespace {

// Must equal the list maker_domains() gives when the environment variable is unset; the last test
// compares the two.
const std::vector<std::string> kDomains = {"kestova.com", "kestova.cn", "kestova-sso.com"};

sign_in_window::WebAddress address(std::string_view url) {
  auto parsed = sign_in_window::parse_web_address(url);
  EXPECT_TRUE(parsed) << url;
  return parsed.value_or(sign_in_window::WebAddress{});
}

TEST(MicrosoftCallback, NeedsATrustedHostAndTheSessionInTheQuery) {
  const ExpectedCallback expected{.address = std::nullopt, .origin = address("https://sso.partner.test/")};
  const std::pair<std::string_view, bool> cases[] = {
      {"https://sso.partner.test/done?token=t&userId=1&username=u", true},  // the expected origin
      {"https://SSO.PARTNER.TEST/done?username=u&userId=1&token=", true},   // any case, any order, empty values
      {"https://sso.partner.test:443/done?token=t&userId=1&username=u", true},
      {"http://sso.partner.test/done?token=t&userId=1&username=u", false},        // another scheme
      {"https://sso.partner.test:8443/done?token=t&userId=1&username=u", false},  // another port
      {"http://localhost:9/x?token=t&userId=1&username=u", false},                // any local process may listen there
      {"http://127.0.0.1:8767/x?token=t&userId=1&username=u", false},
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
  for (const auto& [url, captured] : cases) {
    EXPECT_EQ(is_microsoft_callback(address(url), expected, kDomains), captured) << url;
  }
}

TEST(MicrosoftCallback, ANamedCallbackAddressIsTheOnlyPlaceThatCounts) {
  const ExpectedCallback expected{.address = address("http://127.0.0.1:8767/oauth/microsoft/callback"),
                                  .origin = address("https://sso.partner.test/")};
  const std::pair<std::string_view, bool> cases[] = {
      {"http://127.0.0.1:8767/oauth/microsoft/callback?token=t&userId=1&username=u&state=s", true},
      {"http://127.0.0.1:8767/oauth/microsoft/callback/?token=t&userId=1&username=u", false},
      {"http://127.0.0.1:8767/oauth/microsoft?token=t&userId=1&username=u", false},
      {"http://127.0.0.1:8768/oauth/microsoft/callback?token=t&userId=1&username=u", false},
      {"https://127.0.0.1:8767/oauth/microsoft/callback?token=t&userId=1&username=u", false},
      {"http://localhost:8767/oauth/microsoft/callback?token=t&userId=1&username=u", false},
      {"https://sso.partner.test/done?token=t&userId=1&username=u", false},
      {"https://kestova.com/cb?token=t&userId=1&username=u", false},
      {"http://127.0.0.1:8767/oauth/microsoft/callback?token=t&userId=1", false},
  };
  for (const auto& [url, captured] : cases) {
    EXPECT_EQ(is_microsoft_callback(address(url), expected, kDomains), captured) << url;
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
