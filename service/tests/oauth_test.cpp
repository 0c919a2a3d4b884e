// Google desktop transactions (PKCE), Microsoft and WeChat codes, the single-sign-on redirect.
#include "common/crypto.hpp"
#include "http/types.hpp"
#include "service_client.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace kestova::test {
namespace {

constexpr const char* kStart = "/api/public/auth/google/desktop/start";
constexpr const char* kComplete = "/api/public/auth/google/desktop/complete";

// Each construction draws a new random verifier, and the challenge is the base64url form of its
// SHA-256 hash. The verifier must stay declared before the challenge, because members are
// initialised in declaration order and the challenge reads it.
struct Pkce {
  std::string verifier = crypto::random_token(32);
  std::string challenge = crypto::base64url_encode(crypto::sha256(verifier));
};

// "http://127.0.0.1:P/path?x" → "/path?x"
std::string path_of(const std::string& url) { return url.substr(url.find('/', std::string("http://").size())); }

json query_of(const std::string& url) {
  json out = json::object();
  auto q = url.find('?');
  if (q == std::string::npos) return out;
  std::string rest = url.substr(q + 1);
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string pair = rest.substr(0, amp);
    auto eq = pair.find('=');
    // A pair without '=' leaves eq at npos, so substr takes the whole pair as the key and the
    // value is empty.
    std::string key = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // An escape needs two more characters after the '%': in "%20" at i = 0 the test is 2 < 3 and
      // it is decoded, while a cut-off "%2" at the end is copied as it stands.
      if (value[i] == '%' && i + 2 < value.size()) {
        decoded.push_back(char(std::stoi(value.substr(i + 1, 2), nullptr, 16)));
        // Skips the two hex digits; the loop's own increment then steps past them to the next
        // character.
        i += 2;
      } else {
        decoded.push_back(value[i] == '+' ? ' ' : value[i]);
      }
    }
    out[key] = decoded;
    // With no further '&' the rest becomes empty, which ends the loop; adding 1 to npos would wrap
    // to 0 and read the same pair for ever.
    rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
  }
  return out;
}

// Opens a transaction by sending only the challenge; the verifier stays with the caller until
// completion. The status is checked with EXPECT because ASSERT cannot be used in a function that
// returns a value, so the test runs on after a failure here.
json start_google(const Service& svc, const Pkce& pkce) {
  const auto r = post(svc.port(), kStart, {{"completionChallenge", pkce.challenge}, {"clientType", "DESKTOP"}});
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.body_json()["data"];
}

std::string google_status(const Service& svc, const std::string& tx) {
  return get(svc.port(), "/api/public/auth/google/desktop/status?transactionId=" + tx).body_json()["data"]["status"];
}

// Follows one transaction from PENDING through READY to CONSUMED, with a completion tried in each
// state.
TEST(GoogleDesktop, ApprovedTransactionCompletesOnceWithTheMatchingVerifier) {
  Service svc;
  Pkce pkce;
  const json start = start_google(svc, pkce);
  const std::string tx = start["transactionId"];
  EXPECT_EQ(google_status(svc, tx), "PENDING");

  // This early attempt must not use up the transaction: the same id and verifier complete it
  // further down.
  const auto early = post(svc.port(), kComplete, {{"transactionId", tx}, {"completionVerifier", pkce.verifier}});
  EXPECT_EQ(early.body_json()["message"], "LOGIN_PENDING") << "not yet approved: the client may try again";

  const std::string auth_url = start["authorizationUrl"];
  // The prefix is checked first because path_of drops the origin and the request then goes to the
  // service's own port. The address already has a query, so the user name is added with '&'.
  ASSERT_TRUE(auth_url.starts_with(svc.base() + "/dev/providers/google/approve?transactionId="));
  const auto page = get(svc.port(), path_of(auth_url) + "&username=ivy");
  EXPECT_EQ(page.status, 200u);
  EXPECT_NE(page.body.find("Signed in with Google"), std::string::npos);
  EXPECT_EQ(google_status(svc, tx), "READY");

  const auto done = post(svc.port(), kComplete, {{"transactionId", tx}, {"completionVerifier", pkce.verifier}});
  ASSERT_EQ(done.status, 200u) << done.body;
  EXPECT_EQ(done.body_json()["data"]["username"], "google_ivy");
  // The token must work as a session, not merely be present, so it is used on a route of the
  // meetings API.
  EXPECT_EQ(get(svc.port(), "/api/v1/meeting-companion/meetings", done.body_json()["data"]["token"]).status, 200u);
  EXPECT_EQ(google_status(svc, tx), "CONSUMED");

  const auto twice = post(svc.port(), kComplete, {{"transactionId", tx}, {"completionVerifier", pkce.verifier}});
  EXPECT_EQ(twice.body_json()["message"], "LOGIN_FAILED");
}

TEST(GoogleDesktop, WrongVerifierFailsTheTransaction) {
  Service svc;
  Pkce pkce;
  const std::string tx = start_google(svc, pkce)["transactionId"];
  get(svc.port(), "/dev/providers/google/approve?transactionId=" + tx);
  // A fresh Pkce gives a well-formed verifier that does not hash to the challenge sent at the
  // start, so only the match between the two can fail.
  const auto wrong = post(svc.port(), kComplete, {{"transactionId", tx}, {"completionVerifier", Pkce().verifier}});
  EXPECT_EQ(wrong.status, 400u);
  EXPECT_EQ(wrong.body_json()["message"], "LOGIN_FAILED");
  EXPECT_EQ(google_status(svc, tx), "FAILED");
  // The correct verifier is tried last: one wrong guess ends the transaction even for the client
  // that started it.
  const auto right_after = post(svc.port(), kComplete, {{"transactionId", tx}, {"completionVerifier", pkce.verifier}});
  EXPECT_NE(right_after.status, 200u) << "a failed transaction stays failed";
}

TEST(GoogleDesktop, ProviderRefusalAndBadStarts) {
  Service svc;
  Pkce pkce;
  const std::string tx = start_google(svc, pkce)["transactionId"];
  get(svc.port(), "/dev/providers/google/approve?transactionId=" + tx + "&error=ORG_NOT_ALLOWED");
  // Read directly instead of through google_status, because the error code beside the status is
  // needed too.
  const auto status = get(svc.port(), "/api/public/auth/google/desktop/status?transactionId=" + tx).body_json()["data"];
  EXPECT_EQ(status["status"], "FAILED");
  EXPECT_EQ(status["errorCode"], "ORG_NOT_ALLOWED");
  // Completion passes on the provider's own code here, where a wrong verifier gets the general
  // LOGIN_FAILED.
  EXPECT_EQ(post(svc.port(), kComplete, {{"transactionId", tx}, {"completionVerifier", pkce.verifier}})
                .body_json()["message"],
            "ORG_NOT_ALLOWED");

  // Each body has one thing wrong: a challenge that is too short, a client type other than
  // DESKTOP, and no challenge at all.
  const std::vector<json> bad_starts = {
      {{"completionChallenge", "short"}, {"clientType", "DESKTOP"}},
      {{"completionChallenge", pkce.challenge}, {"clientType", "WEB"}},
      {{"clientType", "DESKTOP"}},
  };
  for (const auto& body : bad_starts) EXPECT_EQ(post(svc.port(), kStart, body).status, 400u) << body.dump();
  EXPECT_EQ(get(svc.port(), "/api/public/auth/google/desktop/status?transactionId=nope").status, 404u);
}

TEST(GoogleDesktop, TransactionsExpire) {
  Service svc({"--test-hooks", "--google-transaction-ttl", "1"});
  Pkce pkce;
  const std::string tx = start_google(svc, pkce)["transactionId"];
  // Outlasts the lifetime of 1 set above by 200 ms. Status, approval and completion each report
  // the expiry in their own way: EXPIRED, 410 and LOGIN_TIMEOUT.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(google_status(svc, tx), "EXPIRED");
  EXPECT_EQ(get(svc.port(), "/dev/providers/google/approve?transactionId=" + tx).status, 410u);
  EXPECT_EQ(post(svc.port(), kComplete, {{"transactionId", tx}, {"completionVerifier", pkce.verifier}})
                .body_json()["message"],
            "LOGIN_TIMEOUT");
}

constexpr const char* kMicrosoftRedirect = "http://127.0.0.1:8767/oauth/microsoft/callback";

// The stand-in's page for a Microsoft sign-in that sent `challenge`, and the code it hands back.
std::string microsoft_login_url(const Service& svc, const std::string& state, const std::string& challenge) {
  const auto r = get(svc.port(), "/api/public/auth/microsoft/url?redirectUri=" + url_encode(kMicrosoftRedirect) +
                                     "&state=" + state + "&codeChallenge=" + challenge + "&codeChallengeMethod=S256");
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.body_json()["data"]["loginUrl"];
}

std::string microsoft_code(const Service& svc, const std::string& login_url) {
  const auto page = get(svc.port(), path_of(login_url));
  EXPECT_EQ(page.status, 302u) << page.body;
  return query_of(page.header("location"))["code"];
}

HttpResult exchange_microsoft(const Service& svc, const std::string& code, const std::string& verifier,
                              const std::string& redirect = kMicrosoftRedirect) {
  return post(svc.port(), "/api/public/auth/microsoft/callback",
              {{"code", code}, {"redirectUri", redirect}, {"codeVerifier", verifier}});
}

TEST(Microsoft, LoginPageRedirectsWithSingleUseCode) {
  Service svc;
  const Pkce pkce;
  const std::string login_url = microsoft_login_url(svc, "abc123", pkce.challenge);
  ASSERT_TRUE(login_url.starts_with(svc.base()));

  const auto page = get(svc.port(), path_of(login_url));
  ASSERT_EQ(page.status, 302u);
  const std::string location = page.header("location");
  ASSERT_TRUE(location.starts_with(std::string(kMicrosoftRedirect) + "?")) << location;
  const json q = query_of(location);
  EXPECT_EQ(q["state"], "abc123");
  EXPECT_FALSE(q.contains("codeChallenge")) << "the challenge stays with the service";
  const std::string code = q["code"];

  EXPECT_EQ(exchange_microsoft(svc, code, pkce.verifier, "http://127.0.0.1:9/x").status, 400u);
  // The code was spent by the refused exchange as well: codes never work twice.
  EXPECT_EQ(exchange_microsoft(svc, code, pkce.verifier).status, 400u);

  const std::string code2 = microsoft_code(svc, login_url);
  const auto ok = exchange_microsoft(svc, code2, pkce.verifier);
  ASSERT_EQ(ok.status, 200u) << ok.body;
  EXPECT_EQ(ok.body_json()["data"]["email"], "tester@microsoft.test");
  const auto reuse = exchange_microsoft(svc, code2, pkce.verifier);
  EXPECT_EQ(reuse.status, 400u);
  EXPECT_EQ(reuse.body_json()["message"], "Invalid or expired authorization code");
}

// Another local user signs in as themselves with the victim's state and hands the victim's
// program their code: it was issued for their challenge, so the victim's verifier cannot redeem it.
TEST(Microsoft, ACodeIsExchangedOnlyWithTheVerifierOfItsOwnChallenge) {
  Service svc;
  const Pkce victim, intruder;
  const std::string intruders_code = microsoft_code(svc, microsoft_login_url(svc, "victim-state", intruder.challenge));
  const auto taken = exchange_microsoft(svc, intruders_code, victim.verifier);
  EXPECT_EQ(taken.status, 400u);
  EXPECT_EQ(taken.body_json()["message"], "Invalid or expired authorization code");

  const std::string code = microsoft_code(svc, microsoft_login_url(svc, "s", victim.challenge));
  const auto without =
      post(svc.port(), "/api/public/auth/microsoft/callback", {{"code", code}, {"redirectUri", kMicrosoftRedirect}});
  EXPECT_EQ(without.status, 400u) << "an exchange without the verifier is refused";
  EXPECT_EQ(
      exchange_microsoft(svc, microsoft_code(svc, microsoft_login_url(svc, "s", victim.challenge)), victim.verifier)
          .status,
      200u);
}

TEST(Microsoft, TheSignInAddressAndPageNeedAnS256Challenge) {
  Service svc;
  const Pkce pkce;
  const std::string redirect = "redirectUri=" + url_encode(kMicrosoftRedirect) + "&state=s1";
  const std::pair<std::string, std::string> cases[] = {
      {"redirectUri=&state=s1&codeChallenge=" + pkce.challenge + "&codeChallengeMethod=S256",
       "redirectUri is required"},
      {redirect, "codeChallengeMethod must be S256"},
      {redirect + "&codeChallenge=" + pkce.challenge + "&codeChallengeMethod=plain",
       "codeChallengeMethod must be S256"},
      {redirect + "&codeChallengeMethod=S256", "codeChallenge must be an S256 code challenge"},
      {redirect + "&codeChallenge=short&codeChallengeMethod=S256", "codeChallenge must be an S256 code challenge"},
  };
  for (const auto& [query, message] : cases) {
    const auto url = get(svc.port(), "/api/public/auth/microsoft/url?" + query);
    EXPECT_EQ(url.status, 400u) << query;
    EXPECT_EQ(url.body_json()["message"], message) << query;
    const auto page = get(svc.port(), "/dev/providers/microsoft/login?" + query);
    EXPECT_EQ(page.status, 400u) << query;
    EXPECT_EQ(page.header("location"), "") << query;
  }
}

// The stand-in pages put redirectUri into a Location header or a refresh tag: an address
// that splits the header or leaves this machine is refused, on both the URL endpoint and
// the page itself, and nothing is redirected.
TEST(Microsoft, RedirectTargetsThatInjectHeadersOrLeaveTheMachineAreRefused) {
  Service svc;
  const std::string hostile[] = {
      "http%3A%2F%2F127.0.0.1%2Fcb%0D%0ASet-Cookie%3A%20a%3Db",  // CR LF: a header of the attacker's
      "http%3A%2F%2F127.0.0.1%2Fcb%0AX-Injected%3A%201",
      "http%3A%2F%2F127.0.0.1%2Fcb%00",
      "https%3A%2F%2Fevil.example%2Fcb",
      "http%3A%2F%2F127.0.0.1%3A80%40evil.example%2Fcb",  // user info that names a loopback host
      "http%3A%2F%2Flocalhost.evil.example%2Fcb",
      "http%3A%2F%2F127.0.0.1%5C%40evil.example%2F",
      "javascript%3Aalert(1)",
  };
  for (const std::string& uri : hostile) {
    for (const char* route : {"/api/public/auth/microsoft/url", "/dev/providers/microsoft/login",
                              "/dev/providers/wechat/login", "/api/public/auth/wechat/url"}) {
      const auto r = get(svc.port(), std::string(route) + "?redirectUri=" + uri + "&state=s1");
      EXPECT_EQ(r.status, 400u) << route << " " << uri;
      EXPECT_EQ(r.header("location"), "") << route << " " << uri;
      EXPECT_EQ(r.header("set-cookie"), "") << route << " " << uri;
      EXPECT_EQ(r.header("x-injected"), "") << route << " " << uri;
    }
  }
  for (const std::string uri :
       {"kestova%3A%2F%2Foauth%2Fmicrosoft", "http%3A%2F%2Flocalhost%3A5173%2Fcb", "http%3A%2F%2F%5B%3A%3A1%5D%2Fcb"}) {
    const auto r = get(svc.port(), "/dev/providers/microsoft/login?redirectUri=" + uri +
                                       "&state=s1&codeChallengeMethod=S256&codeChallenge=" + Pkce().challenge);
    EXPECT_EQ(r.status, 302u) << uri;
  }
}

TEST(Microsoft, SingleSignOnEntryRedirectsToCallbackCarryingTheSession) {
  Service svc;
  const auto r = get(svc.port(), "/oauth2/authorization/azure?username=jo");
  ASSERT_EQ(r.status, 302u);
  const std::string location = r.header("location");
  ASSERT_TRUE(location.starts_with(svc.base() + "/")) << location;
  const json q = query_of(location);
  EXPECT_EQ(q["username"], "ms_jo");
  EXPECT_FALSE(q["userId"].get<std::string>().empty());
  EXPECT_EQ(get(svc.port(), "/api/v1/meeting-companion/meetings", q["token"]).status, 200u);
  // The callback address belongs to the service itself, so unlike the desktop redirects it can be
  // fetched and must answer.
  EXPECT_EQ(get(svc.port(), path_of(location)).status, 200u);
}

TEST(Microsoft, SingleSignOnEntryReturnsToTheProgramsAddressWithItsState) {
  Service svc;
  const auto r =
      get(svc.port(),
          "/oauth2/authorization/azure?username=jo&redirectUri=" + url_encode(kMicrosoftRedirect) + "&state=pending-1");
  ASSERT_EQ(r.status, 302u) << r.body;
  const std::string location = r.header("location");
  ASSERT_TRUE(location.starts_with(std::string(kMicrosoftRedirect) + "?")) << location;
  const json q = query_of(location);
  EXPECT_EQ(q["state"], "pending-1");
  EXPECT_EQ(q["username"], "ms_jo");
  for (const std::string query : {std::string("redirectUri=https%3A%2F%2Fevil.example%2Fcb&state=s"),
                                  "redirectUri=" + url_encode(kMicrosoftRedirect)}) {
    const auto refused = get(svc.port(), "/oauth2/authorization/azure?" + query);
    EXPECT_EQ(refused.status, 400u) << query;
    EXPECT_EQ(refused.header("location"), "") << query;
  }
}

TEST(WeChat, PageForwardsToRedirectAndCodeIsBoundToState) {
  Service svc;
  const std::string redirect = "http://127.0.0.1:8767/wechat/callback";
  const auto r =
      get(svc.port(),
          "/api/public/auth/wechat/"
          "url?redirectUri=http%3A%2F%2F127.0.0.1%3A8767%2Fwechat%2Fcallback&state=kestova_desktop_x&scene=desktop");
  ASSERT_EQ(r.status, 200u) << r.body;
  const auto page = get(svc.port(), path_of(r.body_json()["data"]["loginUrl"]));
  ASSERT_EQ(page.status, 200u);
  // This page answers 200 and forwards from its body, so the target is cut out of the text between
  // "url=" and the next quote. With "url=" at 10 and the quote at 22, the target starts at 14 and
  // is 22 - 10 - 4 = 8 characters long.
  const auto start = page.body.find("url=");
  ASSERT_NE(start, std::string::npos);
  std::string target = page.body.substr(start + 4, page.body.find('"', start) - start - 4);
  // The address is HTML-escaped in the page. Left as "&amp;", the second parameter would be read
  // by query_of under the key "amp;state" instead of "state".
  for (std::size_t p; (p = target.find("&amp;")) != std::string::npos;) target.replace(p, 5, "&");
  ASSERT_TRUE(target.starts_with(redirect + "?")) << target;
  const json q = query_of(target);
  EXPECT_EQ(q["state"], "kestova_desktop_x");

  const auto wrong_state = post(svc.port(), "/api/public/auth/wechat/callback",
                                {{"code", q["code"]}, {"state", "other"}, {"scene", "desktop"}});
  EXPECT_EQ(wrong_state.status, 400u);

  // Takes a second code from the same login page, so the successful exchange does not rely on what
  // the refused one did to the first.
  const auto page2 = get(svc.port(), path_of(r.body_json()["data"]["loginUrl"]));
  std::string target2 = page2.body.substr(page2.body.find("url=") + 4);
  target2 = target2.substr(0, target2.find('"'));
  for (std::size_t p; (p = target2.find("&amp;")) != std::string::npos;) target2.replace(p, 5, "&");
  const std::string code = query_of(target2)["code"];
  const auto ok = post(svc.port(), "/api/public/auth/wechat/callback",
                       {{"code", code}, {"state", "kestova_desktop_x"}, {"scene", "desktop"}});
  ASSERT_EQ(ok.status, 200u) << ok.body;
  EXPECT_FALSE(ok.body_json()["data"]["openid"].get<std::string>().empty());
  EXPECT_EQ(
      post(svc.port(), "/api/public/auth/wechat/callback", {{"code", code}, {"state", "kestova_desktop_x"}}).status,
      400u);
}

}  // namespace
}  // namespace kestova::test
