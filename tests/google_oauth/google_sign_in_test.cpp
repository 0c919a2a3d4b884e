// The core's Google sign-in against a scripted web service on loopback.
#include <gtest/gtest.h>

#include <mutex>

#include "google_oauth/google_sign_in.h"
#include "google_oauth/pkce.h"
#include "kestova_api/support/loopback_server.h"

namespace kestova::google_oauth {
namespace {

using testing::LoopbackServer;
using testing::ReceivedRequest;
using testing::ScriptedReply;

ScriptedReply json_reply(int status, const Json& body) {
  return {.status = status, .reason = status == 200 ? "OK" : "Status", .body = body.dump()};
}

std::string google_page(std::string_view id) { return "https://accounts.google.test/o?tx=" + std::string(id); }

Json start_data(std::string_view id) {
  return {{"code", 200}, {"data", {{"transactionId", id}, {"authorizationUrl", google_page(id)}}}};
}

struct Browser {
  std::vector<std::string> opened;
  bool fails = false;
  bool brought_to_front = false;
  GoogleHooks hooks() {
    return {.open_in_browser = [this](const std::string& url) -> ShellStatus {
              opened.push_back(url);
              if (fails) return std::unexpected("no browser");
              return {};
            },
            .bring_main_window_to_front = [this] { brought_to_front = true; }};
  }
};

// A service whose answers the test sets per path; it records what it received.
class ScriptedService {
 public:
  std::map<std::string, ScriptedReply> replies;
  LoopbackServer server{[this](const ReceivedRequest& request) {
    std::lock_guard lock(mutex_);
    auto reply = replies.find(request.target);
    return reply == replies.end() ? json_reply(404, {{"code", 404}}) : reply->second;
  }};
  std::string base() const { return server.url(""); }
  Json body_of(std::size_t index) const { return Json::parse(server.received().at(index).body); }

 private:
  std::mutex mutex_;
};

constexpr std::string_view kStart = "/api/public/auth/google/desktop/start";
constexpr std::string_view kComplete = "/api/public/auth/google/desktop/complete";

TEST(GoogleSignIn, BeginHoldsTheTransactionAndCompleteProvesItWithTheVerifier) {
  ScriptedService service;
  service.replies[std::string(kStart)] = json_reply(200, start_data("tx-1"));
  service.replies[std::string(kComplete)] =
      json_reply(200, {{"code", 200}, {"data", {{"token", "jwt"}, {"userId", 7}}}});
  PendingSignInSlot slot;
  Browser browser;

  auto started = begin_sign_in(" " + service.base() + "// ", slot, browser.hooks());
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(*started, (Json{{"transactionId", "tx-1"}, {"authorizationUrl", google_page("tx-1")}}));
  EXPECT_EQ(browser.opened, std::vector<std::string>{google_page("tx-1")});
  const ReceivedRequest start_request = service.server.received().at(0);
  EXPECT_EQ(start_request.method, "POST");
  EXPECT_EQ(start_request.target, kStart);
  EXPECT_EQ(start_request.values("Content-Type"), std::vector<std::string>{"application/json"});
  EXPECT_EQ(start_request.values("Accept"), std::vector<std::string>{"application/json"});
  const Json start_body = service.body_of(0);
  EXPECT_EQ(start_body["clientType"], "DESKTOP");

  auto completed = complete_sign_in(slot, browser.hooks());
  ASSERT_TRUE(completed) << completed.error();
  EXPECT_EQ(*completed, (Json{{"token", "jwt"}, {"userId", 7}}));
  const Json complete_body = service.body_of(1);
  EXPECT_EQ(complete_body["transactionId"], "tx-1");
  EXPECT_EQ(s256_challenge(complete_body["completionVerifier"].get<std::string>()), start_body["completionChallenge"]);
  EXPECT_TRUE(browser.brought_to_front);
  EXPECT_FALSE(slot.current()) << "a completed sign-in leaves the slot empty";
  EXPECT_EQ(complete_sign_in(slot, browser.hooks()).error(), "LOGIN_CANCELLED");
}

TEST(GoogleSignIn, BeginFailuresAreSignInCodesOrTheServiceMessage) {
  struct Case {
    std::string_view name;
    ScriptedReply reply;
    std::string_view error;
  };
  const Case cases[] = {
      {"server error", json_reply(502, {{"message", "down"}}), "LOGIN_UNREACHABLE"},
      {"not JSON", {.body = "<html>"}, "LOGIN_UNREACHABLE"},
      {"message of the wrong type", json_reply(200, {{"message", 5}}), "LOGIN_UNREACHABLE"},
      {"no authorization URL", json_reply(200, {{"data", {{"transactionId", "t"}}}}), "LOGIN_UNREACHABLE"},
      {"empty authorization URL", json_reply(200, {{"data", {{"transactionId", "t"}, {"authorizationUrl", ""}}}}),
       "LOGIN_FAILED"},
      {"empty transaction id", json_reply(200, {{"data", {{"transactionId", ""}, {"authorizationUrl", "https://g"}}}}),
       "LOGIN_FAILED"},
      {"refused with a message", json_reply(400, {{"code", 400}, {"message", " GOOGLE_NOT_CONFIGURED "}}),
       "GOOGLE_NOT_CONFIGURED"},
      {"refused without a message", json_reply(403, {{"code", 403}, {"message", " "}}), "LOGIN_FAILED"},
      {"no data", json_reply(200, {{"code", 200}}), "LOGIN_FAILED"},
  };
  for (const Case& c : cases) {
    ScriptedService service;
    service.replies[std::string(kStart)] = c.reply;
    PendingSignInSlot slot;
    Browser browser;
    auto started = begin_sign_in(service.base(), slot, browser.hooks());
    ASSERT_FALSE(started) << c.name;
    EXPECT_EQ(started.error(), c.error) << c.name;
    EXPECT_FALSE(slot.current()) << c.name;
    EXPECT_TRUE(browser.opened.empty()) << c.name;
  }
}

TEST(GoogleSignIn, BadBasesAndAnUnreachableServiceAreUnreachable) {
  const std::uint16_t closed_port = [] {
    LoopbackServer gone([](const ReceivedRequest&) { return ScriptedReply{}; });
    return gone.port();
  }();
  for (std::string base : {std::string(""), std::string("  / "), std::string("ftp://x"),
                           "http://127.0.0.1:" + std::to_string(closed_port)}) {
    PendingSignInSlot slot;
    Browser browser;
    auto started = begin_sign_in(base, slot, browser.hooks());
    ASSERT_FALSE(started) << base;
    EXPECT_EQ(started.error(), "LOGIN_UNREACHABLE") << base;
  }
}

TEST(GoogleSignIn, ABrowserThatDoesNotStartKeepsThePendingSignInForReopen) {
  ScriptedService service;
  service.replies[std::string(kStart)] = json_reply(200, start_data("tx-1"));
  PendingSignInSlot slot;
  Browser browser;
  EXPECT_EQ(reopen_sign_in(slot, browser.hooks()).error(), "LOGIN_CANCELLED");
  browser.fails = true;
  EXPECT_EQ(begin_sign_in(service.base(), slot, browser.hooks()).error(), "LOGIN_UNREACHABLE");
  ASSERT_TRUE(slot.current());
  EXPECT_EQ(reopen_sign_in(slot, browser.hooks()).error(), "LOGIN_UNREACHABLE");
  browser.fails = false;
  EXPECT_TRUE(reopen_sign_in(slot, browser.hooks()));
  EXPECT_EQ(browser.opened, (std::vector<std::string>{google_page("tx-1"), google_page("tx-1"), google_page("tx-1")}));
}

TEST(GoogleSignIn, CompletionFailuresClearTheSlotOnlyForFailedOrTimedOut) {
  struct Case {
    ScriptedReply reply;
    std::string_view error;
    bool keeps_pending;
  };
  const Case cases[] = {
      {json_reply(409, {{"code", 409}, {"message", "LOGIN_PENDING"}}), "LOGIN_PENDING", true},
      {json_reply(400, {{"code", 400}, {"message", "ACCOUNT_NEEDS_BINDING"}}), "ACCOUNT_NEEDS_BINDING", true},
      {json_reply(503, {}), "LOGIN_UNREACHABLE", true},
      {{.body = "not json"}, "LOGIN_UNREACHABLE", true},
      {json_reply(400, {{"code", 400}, {"message", "LOGIN_TIMEOUT"}}), "LOGIN_TIMEOUT", false},
      {json_reply(400, {{"code", 400}}), "LOGIN_FAILED", false},
  };
  for (const Case& c : cases) {
    ScriptedService service;
    service.replies[std::string(kStart)] = json_reply(200, start_data("tx-1"));
    service.replies[std::string(kComplete)] = c.reply;
    PendingSignInSlot slot;
    Browser browser;
    ASSERT_TRUE(begin_sign_in(service.base(), slot, browser.hooks()));
    auto completed = complete_sign_in(slot, browser.hooks());
    ASSERT_FALSE(completed) << c.error;
    EXPECT_EQ(completed.error(), c.error);
    EXPECT_EQ(slot.current().has_value(), c.keeps_pending) << c.error;
    EXPECT_FALSE(browser.brought_to_front);
  }
}

TEST(GoogleSignIn, ASecondBeginReplacesTheFirstAndCompletionUsesItsVerifier) {
  ScriptedService service;
  service.replies[std::string(kStart)] = json_reply(200, start_data("tx-1"));
  service.replies[std::string(kComplete)] = json_reply(200, {{"data", Json::object()}});
  PendingSignInSlot slot;
  Browser browser;
  ASSERT_TRUE(begin_sign_in(service.base(), slot, browser.hooks()));
  service.replies[std::string(kStart)] = json_reply(200, start_data("tx-2"));
  ASSERT_TRUE(begin_sign_in(service.base(), slot, browser.hooks()));
  ASSERT_TRUE(complete_sign_in(slot, browser.hooks()));
  const Json second_start = service.body_of(1);
  const Json completion = service.body_of(2);
  EXPECT_EQ(completion["transactionId"], "tx-2");
  EXPECT_EQ(s256_challenge(completion["completionVerifier"].get<std::string>()), second_start["completionChallenge"]);
}

}  // namespace
}  // namespace kestova::google_oauth
