// The loopback receiver against real sockets: a test plays the browser, writing raw requests to
// the listener the receiver bound.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

#include "lib/text.h"
#include "oauth_loopback/callback_page.h"
#include "oauth_loopback/loopback_capture.h"
#include "raw_http_client.h"

namespace kestova::oauth_loopback {
namespace {

using testing::RawHttpClient;
using namespace std::chrono_literals;

// Holds "+" and "/" so that a receiver that turned "+" into a space, or compared the state before
// decoding it, would fail these tests.
constexpr std::string_view kState = "st+ate/1";
constexpr std::string_view kPath = "/oauth/microsoft/callback";

// A browser's request: the Host header names the redirect URI's authority.
std::string get(std::uint16_t port, std::string_view target, std::string_view extra_headers = "") {
  return text::concat("GET ", target, " HTTP/1.1\r\nHost: 127.0.0.1:", port, "\r\n", extra_headers, "\r\n");
}

// One capture running on its own thread, with the browser's opening observed.
class RunningCapture {
 public:
  // Returns once the browser hook has run, or after 10 seconds with a failed expectation. Tests
  // connect to the port right after this, which works because the receiver binds its listener
  // before it opens the browser.
  explicit RunningCapture(std::string redirect_uri, std::chrono::milliseconds limit = 20s,
                          std::string state = std::string(kState)) {
    hooks_.limit = limit;
    hooks_.open_in_browser = [this](const std::string& url) {
      // Stored before the promise is set, so a test that reads the address after the constructor
      // sees the finished string. A second call of this hook would throw, since a promise can be
      // set once.
      opened_url_ = url;
      opened_.set_value();
      return ShellStatus{};
    };
    hooks_.bring_main_window_to_front = [this] { brought_to_front_ = true; };
    // The async policy forces a thread of its own; a deferred task would not start until its
    // result was asked for, and the wait below would run out. The address and state are captured
    // by copy because the constructor's parameters are gone while the capture still runs.
    result_ = std::async(std::launch::async, [this, redirect_uri, state] {
      // The spaces around the address are there to be trimmed; the first test expects the browser
      // to get it without them.
      return capture_code({" https://provider.test/authorize ", redirect_uri, state}, hooks_);
    });
    EXPECT_EQ(opened_.get_future().wait_for(10s), std::future_status::ready) << "the browser was not opened";
  }

  // May be called once per capture, because get() empties the future. The 30 seconds exceed the
  // default limit of 20, so a capture that keeps to its limit ends within the wait.
  CaptureOutcome outcome() {
    EXPECT_EQ(result_.wait_for(30s), std::future_status::ready) << "the capture did not end";
    return result_.get();
  }
  // Watches for 200 ms without taking the result, so outcome() can still be called afterwards.
  [[nodiscard]] bool still_waiting() { return result_.wait_for(200ms) == std::future_status::timeout; }

  std::string opened_url_;
  // A plain bool without a lock: read it after outcome(), when the capture has finished.
  bool brought_to_front_ = false;

 private:
  CaptureHooks hooks_;
  std::promise<void> opened_;
  // Must stay the last member. Members are destroyed in reverse order, and the destructor of a
  // future from std::async blocks until its task ends, so the hooks, the promise and the fields
  // above outlive the thread that uses them.
  std::future<CaptureOutcome> result_;
};

std::string redirect_uri(std::uint16_t port, std::string_view scheme = "http") {
  return text::concat(scheme, "://127.0.0.1:", port, kPath);
}

// Sends `request` and answers what came back before the receiver closed the connection.
std::optional<std::string> send_request(std::uint16_t port, std::string_view request, int seconds = 10) {
  RawHttpClient client(port);
  client.send(request);
  // An empty string means the connection closed without an answer, while nullopt means it was
  // still open and silent when the time ran out.
  return client.read_until_closed(seconds);
}

TEST(LoopbackReceiver, CapturesTheCodeAnswersThePageAndBringsTheMainWindowBack) {
  const std::uint16_t port = testing::unused_loopback_port();
  RunningCapture capture(redirect_uri(port));
  EXPECT_EQ(capture.opened_url_, "https://provider.test/authorize");
  auto answer = send_request(port, get(port, text::concat(kPath, "?code=abc%20def&state=st%2Bate%2F1")));
  auto outcome = capture.outcome();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->code, "abc def");
  EXPECT_EQ(outcome->state, kState);
  EXPECT_TRUE(capture.brought_to_front_);
  ASSERT_TRUE(answer);
  const std::string page = callback_page_html();
  EXPECT_EQ(*answer, text::concat("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n",
                                  "Content-Length: ", page.size(), "\r\n\r\n", page));
  EXPECT_TRUE(testing::loopback_port_frees(port)) << "the listener is closed once the code arrived";
}

TEST(LoopbackReceiver, OtherPathsGet404AndTheWaitGoesOn) {
  const std::uint16_t port = testing::unused_loopback_port();
  RunningCapture capture(redirect_uri(port));
  const std::string not_found =
      "HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
      "Content-Length: 9\r\n\r\nNot Found";
  for (std::string_view target : {"/favicon.ico", "/oauth/microsoft/callback/?code=x&state=st+ate/1",
                                  "/OAUTH/microsoft/callback?code=x&state=st+ate/1"}) {
    EXPECT_EQ(send_request(port, get(port, target)), not_found) << target;
  }
  EXPECT_TRUE(capture.still_waiting());
  (void)send_request(port, get(port, text::concat(kPath, "?state=st+ate/1&code=last")));
  auto outcome = capture.outcome();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->code, "last");
}

TEST(LoopbackReceiver, RequestsThatAreNotGetAreIgnoredWithoutAnAnswer) {
  const std::uint16_t port = testing::unused_loopback_port();
  RunningCapture capture(redirect_uri(port));
  const std::string kinds[] = {
      text::concat("POST ", kPath, "?code=x&state=st+ate/1 HTTP/1.1\r\nContent-Length: 0\r\n\r\n"),
      "get /oauth/microsoft/callback?code=x&state=st+ate/1 HTTP/1.1\r\n\r\n",
      "GET\r\n\r\n",
      "\r\n",
      std::string(100'000, 'A'),
      std::string("\xff\xfe\x00GET ", 7) + std::string(kPath) + "?code=x&state=st+ate/1\r\n",
  };
  for (const std::string& request : kinds) {
    EXPECT_EQ(send_request(port, request).value_or("(no close)"), "") << request.substr(0, 40);
  }
  EXPECT_TRUE(capture.still_waiting());
  (void)send_request(port, get(port, text::concat(kPath, "?code=after&state=st%2bate%2f1")));
  auto outcome = capture.outcome();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->code, "after");
}

TEST(LoopbackReceiver, TheProvidersFailuresForThisSignInEndTheWaitWithoutAnAnswer) {
  struct Case {
    std::string_view query;
    std::string_view error;
  };
  const Case cases[] = {
      {"error=access_denied&code=abc&state=st+ate/1", "OAuth error: access_denied"},
      {"error=access_denied&error_description=User%20said%20no&state=st+ate/1",
       "OAuth error: access_denied (User said no)"},
      {"error=x&error_description=&state=st+ate/1", "OAuth error: x"},
      {"state=st+ate/1", "OAuth callback missing authorization code"},
      {"state=st+ate/1&code", "OAuth callback missing authorization code"},
  };
  for (const Case& c : cases) {
    const std::uint16_t port = testing::unused_loopback_port();
    RunningCapture capture(redirect_uri(port));
    EXPECT_EQ(send_request(port, get(port, text::concat(kPath, "?", c.query))), "") << c.query;
    auto outcome = capture.outcome();
    ASSERT_FALSE(outcome) << c.query;
    EXPECT_EQ(outcome.error(), c.error) << c.query;
    EXPECT_FALSE(capture.brought_to_front_);
  }
}

// Another local user can read the state from the browser's command line; a request that is not
// this sign-in's callback must neither end the wait nor free the port for someone else to bind.
TEST(LoopbackReceiver, RequestsThatAreNotTheCallbackAreRefusedWhileThePortStaysHeld) {
  const std::uint16_t port = testing::unused_loopback_port();
  RunningCapture capture(redirect_uri(port));
  const std::string callback = text::concat(kPath, "?code=theirs&state=st+ate/1");
  const std::string host_line = text::concat("Host: 127.0.0.1:", port, "\r\n");
  struct Case {
    std::string request;
    std::string_view reason;
  };
  const Case cases[] = {
      {get(port, text::concat(kPath, "?code=abc")), "OAuth callback missing state"},
      {get(port, text::concat(kPath, "?code=abc&state=st%20ate/1")), "OAuth state mismatch"},
      {get(port, text::concat(kPath, "?code=abc&state=st+ate/1x")), "OAuth state mismatch"},
      {get(port, text::concat(kPath, "?code=abc&state=")), "OAuth state mismatch"},
      {get(port, text::concat(kPath, "?error=access_denied")), "OAuth callback missing state"},
      {get(port, text::concat(kPath, "?error=access_denied&state=other")), "OAuth state mismatch"},
      {get(port, callback, "Origin: http://evil.test\r\n"), "only takes the sign-in page"},
      {get(port, callback, "origin: null\r\n"), "only takes the sign-in page"},
      {text::concat("GET ", callback, " HTTP/1.1\r\nHost: evil.test:", port, "\r\n\r\n"), "not sent to the sign-in"},
      {text::concat("GET ", callback, " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), "not sent to the sign-in"},
      {text::concat("GET ", callback, " HTTP/1.1\r\n\r\n"), "not sent to the sign-in"},
      {text::concat("GET ", callback, " HTTP/1.1\r\n", host_line, host_line, "\r\n"), "not sent to the sign-in"},
  };
  for (const Case& c : cases) {
    const std::string answer = send_request(port, c.request).value_or("(no close)");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 Bad Request\r\n")) << c.request << answer;
    EXPECT_NE(answer.find(c.reason), std::string::npos) << c.request << answer;
  }
  EXPECT_TRUE(capture.still_waiting());
  EXPECT_FALSE(testing::loopback_port_is_free(port)) << "the port stays with the receiver";
  (void)send_request(port, get(port, text::concat(kPath, "?code=real&state=st+ate/1"), "HOST-extra: x\r\n"));
  auto outcome = capture.outcome();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->code, "real");
  EXPECT_TRUE(capture.brought_to_front_);
}

// 30 idle connections are read side by side with the real one; 100 exceed the connections read
// at once, and the real one waits its turn in the queue while the idle ones are let go.
TEST(LoopbackReceiver, IdleConnectionsDoNotHoldTheRealCallback) {
  for (const int count : {30, 100}) {
    SCOPED_TRACE(count);
    const std::uint16_t port = testing::unused_loopback_port();
    RunningCapture capture(redirect_uri(port), 20s);
    std::vector<std::unique_ptr<RawHttpClient>> idle;
    for (int i = 0; i < count; ++i) {
      idle.push_back(std::make_unique<RawHttpClient>(port));
      if (i % 2 == 1) idle.back()->send("GET /oauth/microsoft/callback?code=half");
    }
    (void)send_request(port, get(port, text::concat(kPath, "?code=real&state=st+ate/1")), 20);
    auto outcome = capture.outcome();
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(outcome->code, "real");
    for (auto& client : idle) EXPECT_TRUE(client->read_until_closed(10).has_value()) << "each idle client is let go";
  }
}

TEST(LoopbackReceiver, AnEmptyCodeAndARepeatedKeyAreTakenAsSent) {
  const std::uint16_t port = testing::unused_loopback_port();
  RunningCapture capture(redirect_uri(port));
  (void)send_request(port, get(port, text::concat(kPath, "?code=first&state=wrong&flag&code=&state=st+ate/1")));
  auto outcome = capture.outcome();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->code, "");
}

TEST(LoopbackReceiver, HttpsRedirectOnLoopbackBindsItsPortAndSpeaksPlainHttp) {
  const std::uint16_t port = testing::unused_loopback_port();
  RunningCapture capture(redirect_uri(port, "https"));
  auto answer = send_request(port, get(port, text::concat(kPath, "?code=c&state=st+ate/1")));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(capture.outcome());
}

TEST(LoopbackReceiver, RedirectWithoutPortBindsPort80) {
  if (!testing::loopback_port_is_free(80)) GTEST_SKIP() << "port 80 is in use or needs privileges here";
  RunningCapture capture("http://127.0.0.1/cb");
  EXPECT_EQ(send_request(80, get(80, "/cb/?code=c&state=st+ate/1")).value_or("").substr(0, 22),
            "HTTP/1.1 404 Not Found");
  (void)send_request(80, get(80, "/cb?code=c&state=st+ate/1"));
  auto outcome = capture.outcome();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->code, "c");
}

TEST(LoopbackReceiver, ASilentClientCannotHoldTheWaitPastItsLimitAndTheTimeOutFreesThePort) {
  const std::uint16_t port = testing::unused_loopback_port();
  RunningCapture capture(redirect_uri(port), 1500ms);
  // Connects but sends nothing, so the receiver has an open connection with no request to read
  // when its 1.5 seconds run out.
  RawHttpClient silent(port);
  auto outcome = capture.outcome();
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "Sign-in timed out. Complete login in the browser and try again.");
  // Any value will do here, even an empty one: it shows that the server closed the connection
  // rather than leaving the client hanging.
  EXPECT_TRUE(silent.read_until_closed(10).has_value()) << "the silent client is let go";
  EXPECT_TRUE(testing::loopback_port_frees(port)) << "the port is free after the time-out";
}

TEST(LoopbackReceiver, ValidationFailsBeforeAnythingIsBound) {
  struct Case {
    std::string_view auth_url, redirect_uri, state, error;
  };
  // Blank values are refused like empty ones, and the scheme is matched by case. Port 65536 is one
  // above the largest 16-bit number. A lone "+" leaves no digits and is reported as empty, while
  // "-1" fails on its first character.
  const Case cases[] = {
      {" ", "http://127.0.0.1:1/cb", "s", "auth_url is required"},
      {"https://a", "\t", "s", "redirect_uri is required"},
      {"https://a", "http://127.0.0.1:1/cb", "  ", "OAuth state is required"},
      {"https://a", "ftp://127.0.0.1:1/cb", "s", "redirect_uri must start with http:// or https://"},
      {"https://a", "HTTP://127.0.0.1:1/cb", "s", "redirect_uri must start with http:// or https://"},
      {"https://a", "http://127.0.0.1:/cb", "s", "Invalid redirect_uri port: cannot parse integer from empty string"},
      {"https://a", "http://127.0.0.1:65536/cb", "s",
       "Invalid redirect_uri port: number too large to fit in target type"},
      {"https://a", "http://127.0.0.1:-1/cb", "s", "Invalid redirect_uri port: invalid digit found in string"},
      {"https://a", "http://127.0.0.1:+/cb", "s", "Invalid redirect_uri port: cannot parse integer from empty string"},
  };
  for (const Case& c : cases) {
    bool opened = false;
    CaptureHooks hooks{.open_in_browser =
                           [&](const std::string&) {
                             opened = true;
                             return ShellStatus{};
                           },
                       .bring_main_window_to_front = [] {},
                       .limit = 1s};
    auto outcome = capture_code({std::string(c.auth_url), std::string(c.redirect_uri), std::string(c.state)}, hooks);
    ASSERT_FALSE(outcome) << c.redirect_uri;
    EXPECT_EQ(outcome.error(), c.error);
    // The browser hook comes after validation, so a refused argument must leave it uncalled.
    EXPECT_FALSE(opened);
  }
}

TEST(LoopbackReceiver, ATakenPortFailsToBindAndAFailedBrowserKeepsThePortUntilTheServerEnds) {
  const std::uint16_t port = testing::unused_loopback_port();
  CaptureHooks failing{.open_in_browser = [](const std::string&) { return ShellStatus(std::unexpected("no browser")); },
                       .bring_main_window_to_front = [] {},
                       .limit = 1500ms};
  // The listener is bound before the browser is tried. The call returns as soon as the browser
  // fails, but the server thread keeps the port until its 1.5 seconds are over.
  auto first = capture_code({"https://a", redirect_uri(port), "s"}, failing);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error(), "Could not open sign-in page: no browser");

  // Has to run while the first server still holds the port, so nothing slow may be put between the
  // two calls. The bind error, not the browser's, shows which step comes first.
  auto second = capture_code({"https://a", redirect_uri(port), "s"}, failing);
  ASSERT_FALSE(second);
  EXPECT_TRUE(
      second.error().starts_with(text::concat("Could not bind OAuth callback server on 127.0.0.1:", port, ": ")))
      << second.error();
  // The end of the message is the system's own wording, so just a part of it is checked.
  EXPECT_NE(second.error().find("in use"), std::string::npos) << second.error();

  // Waits up to 10 seconds by default, well beyond the 1.5 second limit of the first server.
  EXPECT_TRUE(testing::loopback_port_frees(port)) << "the server thread ends at its own limit";
}

TEST(LoopbackReceiver, AHostThatCannotBeResolvedFailsToBind) {
  CaptureHooks hooks{.open_in_browser = [](const std::string&) { return ShellStatus{}; },
                     .bring_main_window_to_front = [] {},
                     .limit = 1s};
  // The ".invalid" ending is reserved and never resolves, so the failure needs no particular
  // network setup.
  auto outcome = capture_code({"https://a", "http://no-such-host.invalid:8767/cb", "s"}, hooks);
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().starts_with("Could not bind OAuth callback server on no-such-host.invalid:8767: "))
      << outcome.error();
}

}  // namespace
}  // namespace kestova::oauth_loopback
