// kestova_api_request against loopback servers: validation, methods, bodies and headers, the
// token header, statuses, transport failures and the time-out.
#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "kestova_api/api_request.h"
#include "kestova_api/support/command_harness.h"
#include "kestova_api/support/loopback_server.h"
#include "kestova_api/support/stderr_capture.h"
#include "kestova_api/support/tls_identity.h"

namespace kestova::kestova_api {
namespace {

namespace support = kestova::testing;
using support::ReceivedRequest;
using support::ScriptedReply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One route per scenario of the tests below.
ScriptedReply scripted_route(const ReceivedRequest& request) {
  const std::string& t = request.target;
  // Must stay above the one-second timeoutSecs of AnswerLaterThanTimeOut, or that case would get
  // its answer.
  if (t == "/slow") return {.body = "late", .delay = std::chrono::seconds(3)};
  if (t == "/drop") return {.drop = true};
  // Four of the ten bytes go out, so the client has a complete head but an incomplete body;
  // BodyCutShort relies on that.
  if (t == "/cut") return {.body = "0123456789", .body_cut_at = 4};
  if (t == "/loop") return {.status = 302, .reason = "Found", .headers = {{"Location", "/loop"}}};
  if (t == "/to-ftp") return {.status = 302, .reason = "Found", .headers = {{"Location", "ftp://127.0.0.1/x"}}};
  if (t.starts_with("/redirect/")) {
    // "/redirect/" is 10 characters long, so /redirect/303 leaves "303", which becomes the status.
    // std::stoi throws if no number follows.
    return {.status = std::stoi(t.substr(10)), .reason = "Moved", .headers = {{"Location", "/final"}}};
  }
  if (t == "/final") return {.body = "landed"};
  if (t == "/largest") return {.body = std::string(kLongestResponseBody, 'x')};
  if (t == "/too-large") return {.body = std::string(kLongestResponseBody + 1, 'x')};
  if (t.starts_with("/status/")) {
    const int status = std::stoi(t.substr(8));
    return {.status = status, .reason = "Scripted", .body = "answer " + std::to_string(status)};
  }
  return {.body = "ok"};
}

// Runs kestova_api_request through the command harness against a server that answers by path.
// GoogleTest builds a new fixture for each test and each parameter, so received() starts empty and
// its counts concern one test.
class ProxyTest : public ::testing::Test {
 protected:
  CommandOutcome request(const Json& fields) { return commands.call("kestova_api_request", Json{{"request", fields}}); }

  // Declared before commands and so destroyed after it: the server is still there while the
  // harness goes away.
  support::LoopbackServer server{scripted_route};
  support::CommandHarness commands;
};

// --- Validation: nothing goes out and nothing is logged -------------------------------------

struct RefusedCase {
  const char* name;
  Json fields;  // "{server}" in the URL stands for the server's base
  const char* error;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name in a failure
// message instead of the bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedRequest : public ProxyTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequest, FailsBeforeAnyNetworkActivity) {
  Json fields = GetParam().fields;
  std::string url = fields["url"];
  // The port is known only once the fixture's server runs, after the table was built, hence the
  // placeholder. "{server}" is 8 characters long, so "{server}/x" becomes the base followed by
  // "/x"; a URL without it stays as it is.
  if (auto at = url.find("{server}"); at != std::string::npos) url.replace(at, 8, server.url(""));
  fields["url"] = url;

  support::StderrCapture stderr_lines;
  const CommandOutcome outcome = request(fields);

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), GetParam().error);
  EXPECT_THAT(server.received(), IsEmpty());
  EXPECT_THAT(stderr_lines.lines(), IsEmpty());
}

// The texts show the order of steps. The method is upper-cased before it is checked, so "head" is
// reported as HEAD, but it is not trimmed: " get" yields two spaces before GET. An empty method is
// refused rather than taken as GET. The scheme must be in lower case, and U+3000 and U+00A0 count
// as white space when the URL is tested for being blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRequest,
    ::testing::Values(
        RefusedCase{"EmptyUrl", {{"url", ""}}, "Kestova API URL is required"},
        RefusedCase{"BlankUrl", {{"url", " \t\u3000\u00a0"}}, "Kestova API URL is required"},
        RefusedCase{"CapitalScheme", {{"url", "HTTP://127.0.0.1/x"}}, "Kestova API URL must be http(s)"},
        RefusedCase{"FtpScheme", {{"url", "ftp://127.0.0.1/x"}}, "Kestova API URL must be http(s)"},
        RefusedCase{"NoScheme", {{"url", "127.0.0.1/x"}}, "Kestova API URL must be http(s)"},
        RefusedCase{"Head", {{"url", "{server}/x"}, {"method", "head"}}, "Unsupported HTTP method: HEAD"},
        RefusedCase{"Options", {{"url", "{server}/x"}, {"method", "OPTIONS"}}, "Unsupported HTTP method: OPTIONS"},
        RefusedCase{"MethodNotTrimmed", {{"url", "{server}/x"}, {"method", " get"}}, "Unsupported HTTP method:  GET"},
        RefusedCase{"EmptyMethod", {{"url", "{server}/x"}, {"method", ""}}, "Unsupported HTTP method: "}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What goes out ----------------------------------------------------------------------------

TEST_F(ProxyTest, UrlIsTrimmedOfUnicodeWhiteSpace) {
  // Were only ASCII white space trimmed, the leading U+3000 would remain and the scheme check
  // would refuse the URL. The trailing U+00A0 stands between a tab and a line feed, so both kinds
  // must be removed in any order.
  const CommandOutcome outcome = request({{"url", "\u3000 " + server.url("/x") + "\t\u00a0\n"}});

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(outcome->at("status"), 200);
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].target, "/x");
}

struct MethodCase {
  Json method;  // null: not given
  const char* sent;
};

class MethodSent : public ProxyTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(MethodSent, IsTheUpperCasedMethod) {
  Json fields = {{"url", server.url("/x")}};
  // Null leaves the key out altogether, which tests the default GET and not an explicit JSON null.
  if (!GetParam().method.is_null()) fields["method"] = GetParam().method;

  const CommandOutcome outcome = request(fields);

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].method, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, MethodSent,
                         ::testing::Values(MethodCase{nullptr, "GET"}, MethodCase{"get", "GET"},
                                           MethodCase{"Post", "POST"}, MethodCase{"put", "PUT"},
                                           MethodCase{"patch", "PATCH"}, MethodCase{"dElEtE", "DELETE"}));

struct BodyCase {
  const char* name;
  const char* method;
  Json body;  // "absent" leaves the key out
  std::vector<std::pair<std::string, std::string>> headers;
  std::string received_body;
  std::vector<std::string> received_content_types;
};
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class BodySent : public ProxyTest, public ::testing::WithParamInterface<BodyCase> {};

// A body that is absent, null or empty counts as no body, and then no application/json is added.
// The method plays no part in this: GET and DELETE send a body too.
TEST_P(BodySent, CarriesTheJsonContentTypeOnlyWithABody) {
  const BodyCase& c = GetParam();
  Json fields = {{"url", server.url("/x")}, {"method", c.method}};
  // A marker string is needed because null is a case of its own: "absent" omits the key, null
  // sends it with a null value.
  if (c.body != "absent") fields["body"] = c.body;
  Json headers = Json::object();
  for (const auto& [name, value] : c.headers) headers[name] = value;
  fields["headers"] = headers;

  const CommandOutcome outcome = request(fields);

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  ASSERT_EQ(server.received().size(), 1u);
  const ReceivedRequest sent = server.received()[0];
  EXPECT_EQ(sent.method, c.method);
  EXPECT_EQ(sent.body, c.received_body);
  EXPECT_EQ(sent.values("Content-Type"), c.received_content_types);
  // Without a body the request may leave out Content-Length or say 0. Transfer-Encoding would
  // announce a body, so it must be missing.
  if (c.received_body.empty()) {
    EXPECT_THAT(sent.values("Content-Length"), ::testing::AnyOf(IsEmpty(), ElementsAre("0")));
    EXPECT_THAT(sent.values("Transfer-Encoding"), IsEmpty());
  }
}

// CallerTypeKeptBesideJson fixes that the added type does not replace the caller's: both headers
// go out, the caller's first. In CallerTypeWithoutBody the caller's type is sent although there is
// no body, and no JSON type joins it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BodySent,
    ::testing::Values(BodyCase{"PostWithoutBody", "POST", "absent", {}, "", {}},
                      BodyCase{"PostNullBody", "POST", nullptr, {}, "", {}},
                      BodyCase{"PostEmptyBody", "POST", "", {}, "", {}},
                      BodyCase{"PostJson", "POST", R"({"a":1})", {}, R"({"a":1})", {"application/json"}},
                      BodyCase{"GetWithBody", "GET", "{}", {}, "{}", {"application/json"}},
                      BodyCase{"DeleteWithBody", "DELETE", "[1]", {}, "[1]", {"application/json"}},
                      BodyCase{"CallerTypeKeptBesideJson",
                               "PUT",
                               "x",
                               {{"Content-Type", "text/plain"}},
                               "x",
                               {"text/plain", "application/json"}},
                      BodyCase{
                          "CallerTypeWithoutBody", "PATCH", "", {{"Content-Type", "text/plain"}}, "", {"text/plain"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The names are such that order shows: sorted alphabetically, X-Empty would come before X-Trace. A
// header with an empty value must be sent too, and not dropped.
TEST_F(ProxyTest, CallerHeadersGoOutInTheirOrderBeforeTheJsonContentType) {
  const CommandOutcome outcome =
      request({{"url", server.url("/x")},
               {"method", "POST"},
               {"body", "{}"},
               {"headers", {{"Authorization", "Bearer abc"}, {"X-Trace", "7"}, {"X-Empty", ""}}}});

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  std::vector<std::string> names;
  const ReceivedRequest sent = server.received().at(0);
  for (const auto& [name, value] : sent.headers) {
    if (name == "Authorization" || name == "X-Trace" || name == "X-Empty" || name == "Content-Type") {
      names.push_back(name + "=" + value);
    }
  }
  EXPECT_THAT(names, ElementsAre("Authorization=Bearer abc", "X-Trace=7", "X-Empty=", "Content-Type=application/json"));
}

// Both calls go through one harness, so a cookie store shared between calls would show up here.
// Path=/ makes the cookie match /second as well as /first.
TEST_F(ProxyTest, NoCookieIsKeptBetweenCalls) {
  support::LoopbackServer cookie_server([](const ReceivedRequest&) {
    return ScriptedReply{.headers = {{"Set-Cookie", "session=abc; Path=/"}}, .body = "ok"};
  });
  ASSERT_TRUE(request({{"url", cookie_server.url("/first")}}).has_value());
  ASSERT_TRUE(request({{"url", cookie_server.url("/second")}}).has_value());

  ASSERT_EQ(cookie_server.received().size(), 2u);
  EXPECT_THAT(cookie_server.received()[1].values("Cookie"), IsEmpty());
  EXPECT_THAT(cookie_server.received()[1].values("User-Agent"), IsEmpty());
}

struct BadHeaderCase {
  const char* name;
  std::string header;
  std::string value;
};
void PrintTo(const BadHeaderCase& c, std::ostream* os) { *os << c.name; }

class BadHeader : public ProxyTest, public ::testing::WithParamInterface<BadHeaderCase> {};

// Unlike the cases of RefusedRequest, these fail with the transport code and leave one line in the
// log, yet nothing reaches the server either.
TEST_P(BadHeader, FailsAsUnreachableWithoutSending) {
  support::StderrCapture stderr_lines;
  const CommandOutcome outcome =
      request({{"url", server.url("/x")}, {"headers", {{GetParam().header, GetParam().value}}}});

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), kRequestUnreachable);
  EXPECT_THAT(server.received(), IsEmpty());
  EXPECT_THAT(stderr_lines.lines(), ElementsAre("[api] GET /x 返回结果是 失败 KESTOVA_REQUEST_UNREACHABLE"));
}

// The NUL case passes the length 3 because a string built from a plain literal would end at the
// NUL. Its literal is split in two, since \0 directly followed by 2 would be read as one octal
// escape.
INSTANTIATE_TEST_SUITE_P(Cases, BadHeader,
                         ::testing::Values(BadHeaderCase{"SpaceInName", "Bad Name", "1"},
                                           BadHeaderCase{"EmptyName", "", "1"},
                                           BadHeaderCase{"LineBreakInValue", "X-A", "1\r\nX-Injected: 1"},
                                           BadHeaderCase{"NulInValue", "X-A",
                                                         std::string("1\0"
                                                                     "2",
                                                                     3)}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What comes back ---------------------------------------------------------------------------

class StatusPassedThrough : public ProxyTest, public ::testing::WithParamInterface<int> {};

// An HTTP error status is a result and not a failure of the command: for 404 the outcome has a
// value, with status 404 and body "answer 404". The caller has to look at the status itself.
TEST_P(StatusPassedThrough, AsAnOrdinaryResponse) {
  const int status = GetParam();
  const CommandOutcome outcome = request({{"url", server.url("/status/" + std::to_string(status))}});

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  // Comparing the dumped text also rules out extra keys: without a new token there is no "headers"
  // key.
  EXPECT_EQ(outcome->dump(), Json({{"status", status}, {"body", "answer " + std::to_string(status)}}).dump());
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusPassedThrough, ::testing::Values(200, 201, 400, 401, 404, 409, 500, 503, 599));

struct TokenCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> reply_headers;
  std::optional<std::string> token;
};
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class NewTokenHeader : public ProxyTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(NewTokenHeader, IsPassedOnOnlyWhenPrintable) {
  support::LoopbackServer token_server([headers = GetParam().reply_headers](const ReceivedRequest&) {
    return ScriptedReply{.headers = headers, .body = "ok"};
  });

  const CommandOutcome outcome = request({{"url", token_server.url("/x")}});

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  Json expected = {{"status", 200}, {"body", "ok"}};
  // The key has this one spelling whichever case the server used, as NameInAnyCase shows.
  if (GetParam().token) expected["headers"] = {{"X-New-Token", *GetParam().token}};
  EXPECT_EQ(outcome->dump(), expected.dump());
}

// The rows mark out the rule: tab and printable ASCII may occur, while 0x7F and bytes from 0x80 up
// drop the token, even where they form valid UTF-8 such as C3 A9. The call still succeeds then. Of
// two headers the first counts, and X-Other is not passed on.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewTokenHeader,
    ::testing::Values(TokenCase{"Absent", {{"X-Other", "1"}}, std::nullopt},
                      TokenCase{"Printable", {{"X-New-Token", "eyJ.abc-123_~"}, {"X-Other", "1"}}, "eyJ.abc-123_~"},
                      TokenCase{"NameInAnyCase", {{"x-NEW-token", "t1"}}, "t1"},
                      TokenCase{"TabAndSpaceInside", {{"X-New-Token", "a\tb c"}}, "a\tb c"},
                      TokenCase{"FirstOfTwo", {{"X-New-Token", "first"}, {"X-New-Token", "second"}}, "first"},
                      TokenCase{"NonAsciiByte", {{"X-New-Token", "t\xC3\xA9"}}, std::nullopt},
                      TokenCase{"RawHighByte", {{"X-New-Token", "t\x80z"}}, std::nullopt},
                      TokenCase{"DeleteCharacter", {{"X-New-Token", "t\x7Fz"}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// FF can start no UTF-8 sequence and gives one U+FFFD. E4 B8 are the first two bytes of a
// three-byte character that the end cuts off; together they give one U+FFFD, not two.
TEST_F(ProxyTest, BodyThatIsNotUtf8IsDecodedWithReplacementCharacters) {
  support::LoopbackServer raw_server([](const ReceivedRequest&) {
    // Split after \xFF, because a hex escape runs on over hex digits and would swallow the b.
    return ScriptedReply{.body =
                             "a\xFF"
                             "b\xE4\xB8"};
  });

  const CommandOutcome outcome = request({{"url", raw_server.url("/x")}});

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(outcome->at("body"), "a\uFFFDb\uFFFD");
}

struct RedirectCase {
  const char* name;
  const char* method;
  int status;
  const char* final_method;
  const char* final_body;
};
void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.name; }

class Redirect : public ProxyTest, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(Redirect, IsFollowedToTheFinalResponse) {
  const RedirectCase& c = GetParam();
  const CommandOutcome outcome = request(
      {{"url", server.url("/redirect/" + std::to_string(c.status))}, {"method", c.method}, {"body", "payload"}});

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(outcome->dump(), Json({{"status", 200}, {"body", "landed"}}).dump());
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].target, "/final");
  EXPECT_EQ(received[1].method, c.final_method);
  EXPECT_EQ(received[1].body, c.final_body);
}

// 303 turns POST, PUT and DELETE into a GET without body. 301 and 302 do so to POST but not to the
// others here: PUT after 302 arrives as PUT with "payload". 307 and 308 change neither method nor
// body, and a GET keeps its body too.
INSTANTIATE_TEST_SUITE_P(Cases, Redirect,
                         ::testing::Values(RedirectCase{"PostSeeOther", "POST", 303, "GET", ""},
                                           RedirectCase{"PutSeeOther", "PUT", 303, "GET", ""},
                                           RedirectCase{"DeleteSeeOther", "DELETE", 303, "GET", ""},
                                           RedirectCase{"PostFound", "POST", 302, "GET", ""},
                                           RedirectCase{"PostMovedPermanently", "POST", 301, "GET", ""},
                                           RedirectCase{"PutFound", "PUT", 302, "PUT", "payload"},
                                           RedirectCase{"PatchMovedPermanently", "PATCH", 301, "PATCH", "payload"},
                                           RedirectCase{"PostTemporary", "POST", 307, "POST", "payload"},
                                           RedirectCase{"PutPermanent", "PUT", 308, "PUT", "payload"},
                                           RedirectCase{"GetPermanent", "GET", 308, "GET", "payload"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A redirect to another origin (here: another port) carries neither the caller's body nor its
// Authorization header; one within the origin keeps both.
struct CrossOriginCase {
  const char* name;
  int status;
  bool to_other_origin;
  const char* final_method;
  const char* final_body;
  bool authorization;
};
void PrintTo(const CrossOriginCase& c, std::ostream* os) { *os << c.name; }

class RedirectTarget : public ::testing::TestWithParam<CrossOriginCase> {
 protected:
  // Declared before server, whose handler calls other.url(), so it is built first and destroyed
  // last.
  support::LoopbackServer other{[](const ReceivedRequest&) { return ScriptedReply{.body = "elsewhere"}; }};
  // Serves both ends of a redirect within the origin: /start is answered with the redirect,
  // /landed with the page. The handler may call server.url() because it runs only when a request
  // arrives, after the object is complete.
  support::LoopbackServer server{[this](const ReceivedRequest& request) {
    if (request.target == "/landed") return ScriptedReply{.body = "here"};
    const CrossOriginCase& c = GetParam();
    const std::string location = c.to_other_origin ? other.url("/landed") : server.url("/landed");
    return ScriptedReply{.status = c.status, .reason = "Moved", .headers = {{"Location", location}}};
  }};
  support::CommandHarness commands;
};

TEST_P(RedirectTarget, GetsTheCallersBodyAndCredentialsOnlyWithinTheOrigin) {
  const CrossOriginCase& c = GetParam();
  const CommandOutcome outcome = commands.call(
      "kestova_api_request", Json{{"request",
                                   {{"url", server.url("/start")},
                                    {"method", "POST"},
                                    {"body", R"({"password":"hunter2"})"},
                                    {"headers", {{"Authorization", "Bearer secret-token"}, {"Accept", "*/*"}}}}}});

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  // Within the origin the same server received /start as well, so the redirected request is the
  // last one, hence back().
  const auto landed = c.to_other_origin ? other.received() : server.received();
  ASSERT_FALSE(landed.empty());
  const ReceivedRequest& last = landed.back();
  EXPECT_EQ(last.target, "/landed");
  EXPECT_EQ(last.method, c.final_method);
  EXPECT_EQ(last.body, c.final_body);
  EXPECT_EQ(last.values("Authorization").size(), c.authorization ? 1u : 0u);
  EXPECT_THAT(last.values("Accept"), ElementsAre("*/*"));
}

// 307 and 308 to the other origin keep POST but lose the body, so an empty POST arrives. 303 and
// 302 become a GET, which has no body anyway; there it is the Authorization header that shows the
// difference.
INSTANTIATE_TEST_SUITE_P(Cases, RedirectTarget,
                         ::testing::Values(CrossOriginCase{"TemporaryWithinOrigin", 307, false, "POST",
                                                           R"({"password":"hunter2"})", true},
                                           CrossOriginCase{"TemporaryToOtherOrigin", 307, true, "POST", "", false},
                                           CrossOriginCase{"PermanentToOtherOrigin", 308, true, "POST", "", false},
                                           CrossOriginCase{"SeeOtherToOtherOrigin", 303, true, "GET", "", false},
                                           CrossOriginCase{"FoundToOtherOrigin", 302, true, "GET", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit is inclusive, and one byte more gives an error with a code of its own, not a shortened
// body.
TEST_F(ProxyTest, BodyUpToTheLimitIsKeptAndALargerOneFails) {
  const CommandOutcome largest = request({{"url", server.url("/largest")}});
  ASSERT_TRUE(largest.has_value()) << largest.error();
  EXPECT_EQ(largest->at("body").get_ref<const std::string&>().size(), kLongestResponseBody);

  const CommandOutcome too_large = request({{"url", server.url("/too-large")}});
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error(), kResponseTooLarge);
}

// --- Transport failures ------------------------------------------------------------------------

struct TransportCase {
  const char* name;
  const char* path;  // on the scripted server
  Json extra;        // more request fields
  std::string_view code;
  bool request_line;  // false: the head had arrived, the body did not
};
void PrintTo(const TransportCase& c, std::ostream* os) { *os << c.name; }

class TransportFailure : public ProxyTest, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(TransportFailure, CollapsesToOneOfTwoCodes) {
  const TransportCase& c = GetParam();
  Json fields = c.extra;
  fields["url"] = server.url(c.path);

  support::StderrCapture stderr_lines;
  const CommandOutcome outcome = request(fields);

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), c.code);
  // The line names the path the caller gave, without the server's address: RedirectToFtp is logged
  // as /to-ftp and not with the /x it led to.
  if (c.request_line) {
    EXPECT_THAT(stderr_lines.lines(),
                ElementsAre("[api] GET " + std::string(c.path) + " 返回结果是 失败 " + std::string(c.code)));
  } else {
    EXPECT_THAT(stderr_lines.lines(), IsEmpty());
  }
}

// Only the first row sets timeoutSecs. The others run with the default of 300 seconds, so they
// have to fail by themselves and not by waiting.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransportFailure,
    ::testing::Values(TransportCase{"AnswerLaterThanTimeOut", "/slow", {{"timeoutSecs", 1}}, kRequestTimeout, true},
                      TransportCase{"ConnectionDropped", "/drop", Json::object(), kRequestUnreachable, true},
                      TransportCase{"RedirectLoop", "/loop", Json::object(), kRequestUnreachable, true},
                      TransportCase{"RedirectToFtp", "/to-ftp", Json::object(), kRequestUnreachable, true},
                      TransportCase{"BodyCutShort", "/cut", Json::object(), kRequestUnreachable, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyTest, ClosedPortIsUnreachable) {
  support::ClosedPort closed;
  const std::string url = "http://127.0.0.1:" + std::to_string(closed.port()) + "/x";

  support::StderrCapture stderr_lines;
  const CommandOutcome outcome = request({{"url", url}, {"method", "delete"}});

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), kRequestUnreachable);
  EXPECT_THAT(stderr_lines.lines(), ElementsAre("[api] DELETE /x 返回结果是 失败 KESTOVA_REQUEST_UNREACHABLE"));
}

TEST_F(ProxyTest, MalformedUrlIsUnreachable) {
  const CommandOutcome outcome = request({{"url", "http://exa mple/x"}});

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), kRequestUnreachable);
}

class SelfSignedServer : public ProxyTest {
 protected:
  // tls_server is given a pointer to it, so it has to be built before the server and destroyed
  // after it; the member order ensures both.
  support::TlsIdentity identity;
  support::LoopbackServer tls_server{[](const ReceivedRequest&) { return ScriptedReply{.body = "secret"}; }, &identity};
};

// The control for the next test: the server completes a TLS handshake and answers 200 to a client
// that has its certificate. Otherwise the refusal below could just as well come from a broken
// server.
TEST_F(SelfSignedServer, AnswersAClientThatTrustsItsCertificate) {
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  const std::string url = tls_server.url("/x");
  // CURL_BLOB_COPY makes libcurl keep its own copy of the PEM text. The const_cast is needed
  // because the blob's data member is a non-const pointer.
  curl_blob ca{const_cast<char*>(identity.certificate_pem().data()), identity.certificate_pem().size(), CURL_BLOB_COPY};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &ca);
  // The plus sign turns the lambda into a plain function pointer, which the variadic
  // curl_easy_setopt needs. Returning s * n reports the body as consumed; a smaller number would
  // end the transfer with a write error.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char*, std::size_t s, std::size_t n, void*) { return s * n; });
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // Has to be read before the cleanup, which frees the handle. The checks follow the cleanup, so a
  // failed one leaks nothing.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  EXPECT_EQ(rc, CURLE_OK) << curl_easy_strerror(rc);
  EXPECT_EQ(status, 200);
}

// The certificate is rejected during the handshake, before any HTTP is sent, so received() stays
// empty. The caller gets the same code as for a closed port.
TEST_F(SelfSignedServer, IsRefusedByTheProxy) {
  const CommandOutcome outcome = request({{"url", tls_server.url("/x")}});

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), kRequestUnreachable);
  EXPECT_THAT(tls_server.received(), IsEmpty());
}

// --- Time-out and concurrency ------------------------------------------------------------------

struct TimeoutCase {
  std::optional<std::uint64_t> given;
  std::chrono::seconds chosen;
};

class TimeoutRule : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutRule, KeepsOneTo299AndOtherwiseUses300) {
  EXPECT_EQ(request_timeout(GetParam().given), GetParam().chosen);
}

using std::chrono::seconds;
// 0 does not mean "no limit" but gives the default. From 300 up the result is 300, so 10'000 gives
// 300 as well. The largest 64-bit number would become -1 if it were converted to a signed count
// before the comparison.
INSTANTIATE_TEST_SUITE_P(Cases, TimeoutRule,
                         ::testing::Values(TimeoutCase{std::nullopt, seconds(300)}, TimeoutCase{0, seconds(300)},
                                           TimeoutCase{1, seconds(1)}, TimeoutCase{299, seconds(299)},
                                           TimeoutCase{300, seconds(300)}, TimeoutCase{10'000, seconds(300)},
                                           TimeoutCase{std::numeric_limits<std::uint64_t>::max(), seconds(300)}));

TEST_F(ProxyTest, NullTimeoutIsAccepted) {
  const CommandOutcome outcome = request({{"url", server.url("/x")}, {"timeoutSecs", nullptr}});
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
}

// Each reply waits until every request has arrived: the calls only finish if they overlap.
TEST(ProxyConcurrency, CallsRunAtTheSameTime) {
  constexpr int kCalls = 8;
  // Declared before the server, as are the next two, because its handler refers to them and they
  // must outlive it.
  std::mutex mutex;
  std::condition_variable all_arrived;
  int arrived = 0;
  support::LoopbackServer server([&](const ReceivedRequest&) {
    // wait_for gives up this lock while it waits, so the handlers of the other requests can get in
    // and count themselves.
    std::unique_lock lock(mutex);
    ++arrived;
    all_arrived.notify_all();
    // If the calls ran one after another, the first would wait with arrived at 1, give up after 20
    // seconds and answer "alone". The limit turns a hanging test into a failing one.
    const bool together = all_arrived.wait_for(lock, std::chrono::seconds(20), [&] { return arrived == kCalls; });
    return together ? ScriptedReply{.body = "together"} : ScriptedReply{.status = 503, .body = "alone"};
  });
  support::CommandHarness commands;

  std::vector<std::future<CommandOutcome>> calls;
  // Start all calls first, wait afterwards: a get() inside this loop would block on the first
  // call, whose reply needs the other seven.
  for (int i = 0; i < kCalls; ++i) {
    calls.push_back(commands.start("kestova_api_request", Json{{"request", {{"url", server.url("/x")}}}}));
  }
  for (auto& call : calls) {
    const CommandOutcome outcome = call.get();
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->at("body"), "together");
  }
}

}  // namespace
}  // namespace kestova::kestova_api
