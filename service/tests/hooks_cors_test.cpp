// Fault knobs, request counters and cross-origin answers.
#include "service_client.hpp"

#include <gtest/gtest.h>

namespace kestova::test {
namespace {

// Drives a running service over HTTP to check its test hooks, its Host check and its cross-origin
// headers. Each test starts a service of its own, so fault rules, counters and accounts do not
// carry over. The hook routes under /dev exist when the service runs with --test-hooks; one test
// leaves the flag out to see them gone. Ordinary requests go through the client helpers, while
// RawConnection is used where the exact bytes of the request or answer matter.
constexpr const char* kMeetings = "/api/v1/meeting-companion/meetings";

TEST(TestHooks, DelayForceAndCount) {
  Service svc;
  const std::string token = test_login(svc.port(), "ray");
  // Counting starts from here, so the totals checked below cover just the requests this test goes
  // on to send.
  ASSERT_EQ(http(svc.port(), "DELETE", "/dev/stats").status, 200u);

  post(svc.port(), "/dev/faults", {{"path", kMeetings}, {"delay_ms", 300}, {"count", 1}});
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(get(svc.port(), kMeetings, token).status, 200u);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));

  post(svc.port(), "/dev/faults", {{"path", kMeetings}, {"status", 503}, {"message", "maintenance"}, {"count", 1}});
  const auto forced = get(svc.port(), kMeetings, token);
  EXPECT_EQ(forced.status, 503u);
  EXPECT_EQ(forced.body_json()["message"], "maintenance");

  post(svc.port(), "/dev/faults", {{"path", "/api/auth/login"}, {"status", 401}, {"message", "jwt expired"}});
  const auto expired = post(svc.port(), "/api/auth/login", {{"username", "a"}, {"password", "b"}});
  EXPECT_EQ(expired.status, 401u);
  EXPECT_EQ(expired.body_json()["code"], 401) << "sign-in paths keep their envelope";
  EXPECT_EQ(expired.body_json()["message"], "jwt expired");

  EXPECT_EQ(get(svc.port(), kMeetings, token).status, 200u) << "one-shot rules are used up";
  const auto stats = get(svc.port(), "/dev/stats").body_json();
  // Three: the delayed request, the forced 503 and the plain 200, so an answer made up by a rule
  // counts as well. The single sign-in so far was also a forced one.
  EXPECT_EQ(stats["requests"][std::string("GET ") + kMeetings], 3);
  EXPECT_EQ(stats["requests"]["POST /api/auth/login"], 1);

  // The sign-in rule was set without a count, so it is dropped here; the usual wrong-password
  // message then shows that the route answers for itself again.
  http(svc.port(), "DELETE", "/dev/faults");
  EXPECT_EQ(post(svc.port(), "/api/auth/login", {{"username", "a"}, {"password", "b"}}).body_json()["message"],
            "Invalid username or password.");
}

TEST(TestHooks, ServeTheCalendarFileATestSets) {
  Service svc;
  EXPECT_EQ(get(svc.port(), "/dev/calendar.ics").status, 404u);
  const std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
  ASSERT_EQ(http(svc.port(), "PUT", "/dev/calendar.ics", calendar, {{"content-type", "text/calendar"}}).status, 200u);
  const auto served = get(svc.port(), "/dev/calendar.ics");
  EXPECT_EQ(served.status, 200u);
  EXPECT_EQ(served.body, calendar);
  EXPECT_EQ(served.header("content-type"), "text/calendar; charset=utf-8");
}

// Without --test-hooks nothing hands out a session without credentials: no knobs, no test
// sign-in, no provider stand-ins. Password sign-in works as ever.
TEST(TestHooks, AbsentWithoutTheFlag) {
  TempDir dir;
  const auto data = (dir.path() / "data").string();
  ASSERT_EQ(run_service_command({"--data", data, "--create-user", "ada"}, "correct horse\n").exit_code, 0);
  Service svc(dir.path() / "data", {});
  EXPECT_EQ(get(svc.port(), "/dev/stats").status, 404u);
  EXPECT_EQ(post(svc.port(), "/dev/token", {{"username", "x"}}).status, 404u);
  EXPECT_EQ(post(svc.port(), "/dev/faults", {{"path", kMeetings}, {"status", 500}}).status, 404u);
  EXPECT_EQ(post(svc.port(), "/api/public/auth/test-login", {{"username", "ada"}}).status, 404u);
  for (const char* stand_in :
       {"/oauth2/authorization/azure", "/dev/providers/microsoft/login?redirectUri=kestova%3A%2F%2Fx&state=s",
        "/dev/providers/wechat/login?redirectUri=kestova%3A%2F%2Fx&state=s",
        "/api/public/auth/microsoft/url?redirectUri=kestova%3A%2F%2Fx&state=s",
        "/dev/providers/google/approve?transactionId=x", "/dev/calendar.ics"})
    EXPECT_EQ(get(svc.port(), stand_in).status, 404u) << stand_in;
  const auto login = post(svc.port(), "/api/auth/login", {{"username", "ada"}, {"password", "correct horse"}});
  ASSERT_EQ(login.status, 200u) << login.body;
  EXPECT_EQ(get(svc.port(), kMeetings, login.body_json()["data"]["token"]).status, 200u);
}

// Test sign-in reaches only the accounts it made: not password accounts, not provider ones.
TEST(TestHooks, TestSignInReachesOnlyItsOwnAccounts) {
  Service svc;
  const auto azure = get(svc.port(), "/oauth2/authorization/azure?username=jo");
  ASSERT_EQ(azure.status, 302u);
  EXPECT_EQ(post(svc.port(), "/api/public/auth/test-login", {{"username", "ms_jo"}}).status, 403u);
  test_login(svc.port(), "tess");
  EXPECT_EQ(post(svc.port(), "/api/public/auth/test-login", {{"username", "tess"}}).status, 200u);
}

// A web page whose name was pointed at 127.0.0.1 (DNS rebinding) reaches the service with
// its own name in Host: refused before anything else.
TEST(TestHooks, OnlyLoopbackHostNamesAreAnswered) {
  Service svc;
  struct Case {
    std::string host;
    unsigned status;
  };
  // No token is sent, so 401 means the Host was accepted and the request got as far as the sign-in
  // check, while 421 means it was stopped before. The port is not compared: "[::1]:1" passes
  // whatever port the service has. The empty entry stands for a request with no Host line.
  const Case cases[] = {{"evil.example", 421},
                        {"evil.example:" + std::to_string(svc.port()), 421},
                        {"127.0.0.1.evil.example", 421},
                        {"", 421},
                        {"127.0.0.1:" + std::to_string(svc.port()), 401},
                        {"localhost", 401},
                        {"[::1]:1", 401}};
  for (const auto& c : cases) {
    RawConnection raw(svc.port());
    std::string head = std::string("GET ") + kMeetings + " HTTP/1.1\r\n";
    if (!c.host.empty()) head += "Host: " + c.host + "\r\n";
    raw.send(head + "Connection: close\r\n\r\n");
    const std::string answer = raw.read_for(std::chrono::seconds(5));
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + std::to_string(c.status))) << c.host << "\n" << answer;
  }
  EXPECT_EQ(post(svc.port(), "/api/public/auth/test-login", {{"username", "x"}}).status, 200u);
}

TEST(Cors, LoopbackOriginsByDefaultOthersBySetting) {
  // These arguments stand in place of the default ones, so --test-hooks has to be named again for
  // test_login to work.
  Service svc({"--cors-origin", "https://notes.example", "--test-hooks"});
  const std::string token = test_login(svc.port(), "sam");
  struct Case {
    std::string origin;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"http://localhost:5173", true},
      {"http://127.0.0.1:4173", true},
      {"http://[::1]:8080", true},
      {"https://notes.example", true},
      // Origins that only begin like a configured one.
      {"https://notes.example.evil", false},
      {"https://notes.example:8443", false},
      {"https://evil.example", false},
      {"http://localhost.evil.example", false},
      {"http://127.0.0.1.evil.example:80", false},
  };
  for (const auto& c : cases) {
    // A preflight carries no token, as browsers send none with it, so it has to be answered before
    // any sign-in check.
    const auto pre = http(svc.port(), "OPTIONS", kMeetings, "",
                          {{"Origin", c.origin},
                           {"Access-Control-Request-Method", "GET"},
                           {"Access-Control-Request-Headers", "authorization"}});
    EXPECT_EQ(pre.status, c.allowed ? 204u : 403u) << c.origin;
    EXPECT_EQ(pre.header("access-control-allow-origin"), c.allowed ? c.origin : "") << c.origin;
    if (c.allowed) {
      EXPECT_NE(pre.header("access-control-allow-headers").find("Authorization"), std::string::npos);
      // Browsers refuse a preflight answer that names the origin twice.
      RawConnection raw(svc.port());
      raw.send("OPTIONS " + std::string(kMeetings) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + c.origin +
               "\r\nAccess-Control-Request-Method: GET\r\nConnection: close\r\n\r\n");
      std::string answer = raw.read_for(std::chrono::seconds(5));
      // Header names are case-insensitive, so the answer is lowered before counting. The cast
      // matters because tolower is undefined for negative char values.
      for (auto& ch : answer) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      std::size_t count = 0;
      for (auto at = answer.find("access-control-allow-origin:"); at != std::string::npos;
           at = answer.find("access-control-allow-origin:", at + 1))
        ++count;
      EXPECT_EQ(count, 1u) << c.origin << "\n" << answer;
    }
    // A refused origin's request is judged by its headers alone: with no allow-origin header the
    // browser keeps the answer from the page.
    const auto res =
        http(svc.port(), "GET", kMeetings, "", {{"Origin", c.origin}, {"Authorization", "Bearer " + token}});
    EXPECT_EQ(res.header("access-control-allow-origin"), c.allowed ? c.origin : "") << c.origin;
    if (c.allowed) {
      // Without this header a page's script could not read X-New-Token from a cross-origin answer.
      EXPECT_EQ(res.header("access-control-expose-headers"), "X-New-Token");
    }
  }
}

}  // namespace
}  // namespace kestova::test
