// The lines the proxy writes to standard error: the "[api]" request line with its path, status
// and size, and with the debug setting its body preview, token redaction and hidden sign-in
// bodies; and the "[enhance]" lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kestova_api/api_request.h"
#include "kestova_api/request_log.h"
#include "kestova_api/support/environment_scope.h"
#include "kestova_api/support/loopback_server.h"
#include "kestova_api/support/stderr_capture.h"

namespace kestova::kestova_api {
namespace {

namespace support = kestova::testing;
using support::ReceivedRequest;
using support::ScriptedReply;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A run of exactly `bytes` bytes that starts with "eyJ".
std::string token_run(std::size_t bytes) { return "eyJ" + std::string(bytes - 3, 'x'); }

struct LineCase {
  const char* name;
  std::string url_tail;  // after "http://127.0.0.1:{port}"
  int status;
  std::string body;
  std::string expected;  // "{base}" stands for "http://127.0.0.1:{port}"
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// With the debug setting that asks for bodies.
class RequestLine : public ::testing::TestWithParam<LineCase> {
 protected:
  void SetUp() override { environment.set("KESTOVA_API_LOG_BODIES", "1"); }
  support::EnvironmentScope environment;
};

TEST_P(RequestLine, ShowsPathAndPreview) {
  const LineCase& c = GetParam();
  support::LoopbackServer server(
      [&c](const ReceivedRequest&) { return ScriptedReply{.status = c.status, .body = c.body}; });
  std::string expected = c.expected;
  if (auto at = expected.find("{base}"); at != std::string::npos) expected.replace(at, 6, server.url(""));

  support::StderrCapture stderr_lines;
  const auto response = perform_api_request({.url = server.url(c.url_tail)});

  ASSERT_TRUE(response.has_value()) << response.error();
  EXPECT_EQ(response->body, c.body);
  EXPECT_THAT(stderr_lines.lines(), ElementsAre(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RequestLine,
    ::testing::Values(
        LineCase{"QueryCut", "/api/x?token=abc&b=2", 200, "hello", "[api] GET /api/x 返回结果是 status=200 hello"},
        LineCase{"NoPathLoggedWhole", "?x=1", 200, "hi", "[api] GET {base} 返回结果是 status=200 hi"},
        LineCase{"BareHost", "", 200, "hi", "[api] GET {base} 返回结果是 status=200 hi"},
        LineCase{"ErrorStatus", "/api/x", 404, "missing", "[api] GET /api/x 返回结果是 status=404 missing"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Previews, RequestLine,
    ::testing::Values(LineCase{"Empty", "/x", 200, "", "[api] GET /x 返回结果是 status=200 (空)"},
                      LineCase{"WhiteSpaceOnly", "/x", 200, " \n\t\u3000", "[api] GET /x 返回结果是 status=200 (空)"},
                      LineCase{"Exactly500Kept", "/x", 200, std::string(500, 'a'),
                               "[api] GET /x 返回结果是 status=200 " + std::string(500, 'a')},
                      LineCase{"Over500Cut", "/x", 200, std::string(501, 'a'),
                               "[api] GET /x 返回结果是 status=200 " + std::string(500, 'a') + "…(已截断，共501字)"},
                      LineCase{"CharactersNotBytes", "/x", 200, repeat("字", 501),
                               "[api] GET /x 返回结果是 status=200 " + repeat("字", 500) + "…(已截断，共501字)"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Redaction, RequestLine,
    ::testing::Values(
        LineCase{"Run40Kept", "/x", 200, "t=" + token_run(40), "[api] GET /x 返回结果是 status=200 t=" + token_run(40)},
        LineCase{"Run41Redacted", "/x", 200, "t=" + token_run(41), "[api] GET /x 返回结果是 status=200 t=[redacted]"},
        LineCase{"CommaEndsRunAndStays", "/x", 200, token_run(41) + ",next",
                 "[api] GET /x 返回结果是 status=200 [redacted],next"},
        LineCase{"CommaKeepsShortRunShort", "/x", 200, token_run(40) + ",x",
                 "[api] GET /x 返回结果是 status=200 " + token_run(40) + ",x"},
        LineCase{"EveryDelimiter", "/x", 200,
                 R"({"t":")" + token_run(41) + R"("} ')" + token_run(45) + "' " + token_run(41) + "}\u3000" +
                     token_run(41) + "\u3000end",
                 R"([api] GET /x 返回结果是 status=200 {"t":"[redacted]"} '[redacted]' [redacted]})"
                 "\u3000[redacted]\u3000end"},
        LineCase{"MultiByteCountsBytes", "/x", 200, "eyJ" + repeat("é", 19),
                 "[api] GET /x 返回结果是 status=200 [redacted]"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(HiddenBodies, RequestLine,
                         ::testing::Values(LineCase{"AuthInAnyCase", "/api/Auth/x", 200, "pw",
                                                    "[api] GET /api/Auth/x 返回结果是 status=200 (正文已省略)"},
                                           LineCase{"Login", "/api/public/login", 401, "no",
                                                    "[api] GET /api/public/login 返回结果是 status=401 (正文已省略)"},
                                           LineCase{"OAuth", "/oauth/callback", 200, "c",
                                                    "[api] GET /oauth/callback 返回结果是 status=200 (正文已省略)"},
                                           LineCase{"Token", "/api/TOKEN/refresh", 200, "t",
                                                    "[api] GET /api/TOKEN/refresh 返回结果是 status=200 (正文已省略)"},
                                           LineCase{"PasswordInQuery", "/x?Password=1", 200, "p",
                                                    "[api] GET /x 返回结果是 status=200 (正文已省略)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers carry meeting text, and desktop sessions keep standard error in the journal.
TEST(RequestLineByDefault, NamesStatusAndSizeButNoBody) {
  support::EnvironmentScope environment;
  const std::string note = R"({"markdown":"# Weekly planning\nBudget cut for Q3"})";
  const std::pair<const char*, std::string> settings[] = {{"unset", ""}, {"0", "0"}, {"true", "true"}};
  for (const auto& [name, value] : settings) {
    SCOPED_TRACE(name);
    if (value.empty()) {
      environment.unset("KESTOVA_API_LOG_BODIES");
    } else {
      environment.set("KESTOVA_API_LOG_BODIES", value);
    }
    support::LoopbackServer server([&](const ReceivedRequest&) { return ScriptedReply{.body = note}; });
    support::StderrCapture stderr_lines;
    ASSERT_TRUE(perform_api_request({.url = server.url("/api/v1/meeting-companion/notes/7?x=1")}).has_value());
    EXPECT_THAT(stderr_lines.lines(),
                ElementsAre("[api] GET /api/v1/meeting-companion/notes/7 返回结果是 status=200 size=" +
                            std::to_string(note.size())));
  }
}

// --- Template generation -----------------------------------------------------------------------

constexpr const char* kGenerationPath = "/api/v1/meeting-companion/meetings/template/generate";

TEST(GenerationLines, FrameASuccessfulRequest) {
  support::LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{.status = 201, .body = "{}"}; });

  support::StderrCapture stderr_lines;
  const auto response = perform_api_request({.url = server.url(kGenerationPath), .method = "post", .body = "{}"});

  ASSERT_TRUE(response.has_value()) << response.error();
  EXPECT_THAT(stderr_lines.lines(),
              ElementsAre("[enhance] template generate started",
                          MatchesRegex(R"(\[enhance\] template generate finished in [0-9]+ms status=201)"),
                          std::string("[api] POST ") + kGenerationPath + " 返回结果是 status=201 size=2"));
}

TEST(GenerationLines, ReportAFailedRequest) {
  support::ClosedPort closed;

  support::StderrCapture stderr_lines;
  const auto response = perform_api_request(
      {.url = "http://127.0.0.1:" + std::to_string(closed.port()) + kGenerationPath, .method = "POST"});

  ASSERT_FALSE(response.has_value());
  EXPECT_THAT(
      stderr_lines.lines(),
      ElementsAre("[enhance] template generate started",
                  MatchesRegex(R"(\[enhance\] template generate failed after [0-9]+ms: KESTOVA_REQUEST_UNREACHABLE)"),
                  std::string("[api] POST ") + kGenerationPath + " 返回结果是 失败 KESTOVA_REQUEST_UNREACHABLE"));
}

TEST(GenerationLines, StopAtTheHeadWhenTheBodyIsLost) {
  support::LoopbackServer server(
      [](const ReceivedRequest&) { return ScriptedReply{.body = "0123456789", .body_cut_at = 3}; });

  support::StderrCapture stderr_lines;
  const auto response = perform_api_request({.url = server.url(kGenerationPath), .method = "POST"});

  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error(), kRequestUnreachable);
  EXPECT_THAT(stderr_lines.lines(),
              ElementsAre("[enhance] template generate started",
                          MatchesRegex(R"(\[enhance\] template generate finished in [0-9]+ms status=200)")));
}

TEST(RequestLogLine, CarriesNoCredentials) {
  support::EnvironmentScope environment;
  environment.set("KESTOVA_API_LOG_BODIES", "1");
  EXPECT_EQ(request_log::request_line("GET", "https://user:secret@api.test?x=1", "status=200 ok"),
            "[api] GET https://api.test 返回结果是 status=200 ok");
  EXPECT_EQ(request_log::request_line("POST", "https://api.test/x",
                                      request_log::response_outcome("https://api.test/x", 200,
                                                                    R"({"refresh_token":"r1","note":"Bearer b2"})")),
            R"([api] POST /x 返回结果是 status=200 {"refresh_token":"REDACTED","note":"Bearer REDACTED"})");
}

}  // namespace
}  // namespace kestova::kestova_api
