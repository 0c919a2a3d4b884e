// Fault knobs, request counters and cross-origin answers.
#include "service_client.hpp"

#include <gtest/gtest.h>

namespace kestova::test {
namespace {

constexpr const char* kMeetings = "/api/v1/meeting-companion/meetings";

TEST(TestHooks, DelayForceAndCount) {
  Service svc;
  const std::string token = test_login(svc.port(), "ray");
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
  EXPECT_EQ(stats["requests"][std::string("GET ") + kMeetings], 3);
  EXPECT_EQ(stats["requests"]["POST /api/auth/login"], 1);

  http(svc.port(), "DELETE", "/dev/faults");
  EXPECT_EQ(post(svc.port(), "/api/auth/login", {{"username", "a"}, {"password", "b"}}).body_json()["message"],
            "Invalid username or password.");
}

TEST(TestHooks, AbsentWithoutTheFlag) {
  Service svc(std::vector<std::string>{});
  EXPECT_EQ(get(svc.port(), "/dev/stats").status, 404u);
  EXPECT_EQ(post(svc.port(), "/dev/token", {{"username", "x"}}).status, 404u);
  EXPECT_EQ(post(svc.port(), "/dev/faults", {{"path", kMeetings}, {"status", 500}}).status, 404u);
}

TEST(Cors, LoopbackOriginsByDefaultOthersBySetting) {
  Service svc({"--cors-origin", "https://notes.example"});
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
      {"https://evil.example", false},
      {"http://localhost.evil.example", false},
      {"http://127.0.0.1.evil.example:80", false},
  };
  for (const auto& c : cases) {
    const auto pre = http(svc.port(), "OPTIONS", kMeetings, "",
                          {{"Origin", c.origin},
                           {"Access-Control-Request-Method", "GET"},
                           {"Access-Control-Request-Headers", "authorization"}});
    EXPECT_EQ(pre.status, c.allowed ? 204u : 403u) << c.origin;
    EXPECT_EQ(pre.header("access-control-allow-origin"), c.allowed ? c.origin : "") << c.origin;
    if (c.allowed) {
      EXPECT_NE(pre.header("access-control-allow-headers").find("Authorization"), std::string::npos);
    }
    const auto res =
        http(svc.port(), "GET", kMeetings, "", {{"Origin", c.origin}, {"Authorization", "Bearer " + token}});
    EXPECT_EQ(res.header("access-control-allow-origin"), c.allowed ? c.origin : "") << c.origin;
    if (c.allowed) {
      EXPECT_EQ(res.header("access-control-expose-headers"), "X-New-Token");
    }
  }
}

}  // namespace
}  // namespace kestova::test
