/*
 * Runs is_app_page over a table of web addresses and compares each answer with the flag beside it.
 * The true rows differ in scheme, port, path, user name and letter case, yet all name a loopback
 * host. The false rows name another host or are malformed.
 */
#include "webview_permissions/app_page.h"

#include <gtest/gtest.h>

namespace kestova::webview_permissions {
namespace {

struct PageCase {
  const char* url;
  bool app_page;
};

class AppPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(AppPage, IsDecidedByTheHostAlone) { EXPECT_EQ(is_app_page(GetParam().url), GetParam().app_page); }

// Text before an @ is user info, so the row with the loopback address in that place has another
// host and is false.
INSTANTIATE_TEST_SUITE_P(
    Urls, AppPage,
    ::testing::Values(PageCase{"kestova-app://localhost", true},
                      PageCase{"kestova-app://localhost/index.html#/notes", true},
                      PageCase{"http://127.0.0.1:5173", true}, PageCase{"https://127.0.0.1:8443/callback?x=1", true},
                      PageCase{"ws://LOCALHOST", true}, PageCase{"http://user@127.0.0.1:80/", true},
                      PageCase{"https://example.com", false}, PageCase{"https://127.0.0.1.example.com/", false},
                      PageCase{"https://localhost.evil.test", false},
                      PageCase{"https://evil.test/?next=http://127.0.0.1", false},
                      PageCase{"https://127.0.0.1@evil.test/", false}, PageCase{"http://127.0.0.2", false},
                      PageCase{"http://127.0.0.1:port", false}, PageCase{"null", false}, PageCase{"localhost", false},
                      PageCase{"", false}));

}  // namespace
}  // namespace kestova::webview_permissions
