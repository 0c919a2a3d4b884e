// Which calendar addresses are read and how, and what the reader gives back: local files and
// a loopback web server.
#include <gtest/gtest.h>

#include <fstream>

#include "calendar/calendar_address.h"
#include "calendar/calendar_fetch.h"
#include "kestova_api/support/command_harness.h"
#include "kestova_api/support/loopback_server.h"
#include "support/temp_home.h"

namespace kestova::calendar {
namespace {

const std::string kCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
constexpr std::string_view kUnsupported =
    "Only https:// and webcal:// addresses and local .ics files can be added as calendars.";
constexpr std::string_view kBadFile = "The calendar file's address is not a valid file address.";

std::string describe(const std::expected<FeedSource, std::string>& source) {
  if (!source) return "error: " + source.error();
  if (const auto* web = std::get_if<WebFeed>(&*source)) return "web " + web->url;
  return "file " + std::get<LocalFeed>(*source).path.string();
}

TEST(CalendarAddress, ReadsSecureAndLocalFeedsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://calendar.example.com/ical/basic.ics", "web https://calendar.example.com/ical/basic.ics"},
      {"HTTPS://calendar.example.com/x", "web HTTPS://calendar.example.com/x"},
      {"webcal://p01.example.com/published/2/abc", "web https://p01.example.com/published/2/abc"},
      {"http://127.0.0.1:8080/team.ics", "web http://127.0.0.1:8080/team.ics"},
      {"http://localhost/team.ics", "web http://localhost/team.ics"},
      {"http://[::1]:9/team.ics", "web http://[::1]:9/team.ics"},
      {"http://calendar.example.com/team.ics", "error: " + std::string(kUnsupported)},
      {"http://127.0.0.1.example.com/team.ics", "error: " + std::string(kUnsupported)},
      {"https:///no-host.ics", "error: " + std::string(kUnsupported)},
      {"ftp://files.example.com/team.ics", "error: " + std::string(kUnsupported)},
      {"javascript:alert(1)", "error: " + std::string(kUnsupported)},
      {"/home/ann/team.ics", "error: " + std::string(kUnsupported)},
      {"", "error: " + std::string(kUnsupported)},
      {"file:///home/ann/My%20Team.ics", "file /home/ann/My Team.ics"},
      {"file://localhost/tmp/team.ics", "file /tmp/team.ics"},
      {"file:/tmp/team.ics", "file /tmp/team.ics"},
      {"file://files.example.com/team.ics", "error: " + std::string(kUnsupported)},
      {"file:///tmp/%00team.ics", "error: " + std::string(kBadFile)},
      {"file:///tmp/%zzteam.ics", "error: " + std::string(kBadFile)},
      {"file:team.ics", "error: " + std::string(kBadFile)},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(describe(feed_source(address)), expected) << address;
}

class CalendarFiles : public ::testing::Test {
 protected:
  testing::TempHome home;
  std::filesystem::path write(const std::string& name, const std::string& content) {
    const auto path = home.root() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string address(const std::filesystem::path& path) { return "file://" + path.string(); }
};

TEST_F(CalendarFiles, ReadsALocalCalendarAndSaysWhyAnotherCannotBeRead) {
  const auto calendar = write("team.ics", kCalendar);
  EXPECT_EQ(fetch_calendar(address(calendar)), kCalendar);
  const auto missing = home.root() / "gone.ics";
  EXPECT_EQ(fetch_calendar(address(missing)).error(), "The calendar file was not found: " + missing.string());
  EXPECT_EQ(fetch_calendar(address(home.root())).error(), "The calendar file is not a file: " + home.root().string());
  EXPECT_EQ(fetch_calendar(address(write("notes.txt", "Shopping list"))).error(),
            "This address did not give a calendar in iCalendar format.");
  EXPECT_EQ(fetch_calendar(address(write("huge.ics", kCalendar + std::string(kMaxCalendarBytes, 'x')))).error(),
            "The calendar is larger than 8 MiB.");
}

TEST(CalendarWeb, FetchesAFeedAndSaysWhyAnotherCannotBeRead) {
  testing::LoopbackServer server([](const testing::ReceivedRequest& request) {
    testing::ScriptedReply reply;
    if (request.target == "/team.ics") reply.body = kCalendar;
    if (request.target == "/missing.ics") reply = {404, "Not Found", {}, "no such calendar"};
    if (request.target == "/page.html") reply.body = "<html>Sign in</html>";
    if (request.target == "/endless.ics") reply.body = kCalendar + std::string(kMaxCalendarBytes, ' ');
    return reply;
  });
  EXPECT_EQ(fetch_calendar(server.url("/team.ics")), kCalendar);
  EXPECT_EQ(fetch_calendar(server.url("/missing.ics")).error(), "The calendar server answered with status 404.");
  EXPECT_EQ(fetch_calendar(server.url("/page.html")).error(),
            "This address did not give a calendar in iCalendar format.");
  EXPECT_EQ(fetch_calendar(server.url("/endless.ics")).error(), "The calendar is larger than 8 MiB.");
  const testing::ClosedPort closed;
  const auto refused = fetch_calendar("http://127.0.0.1:" + std::to_string(closed.port()) + "/secret-key/team.ics");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("The calendar could not be fetched: ")) << refused.error();
  EXPECT_EQ(refused.error().find("secret-key"), std::string::npos) << "the address is a secret";
}

TEST(CalendarWeb, TheCommandAnswersWithTheFeedsText) {
  testing::LoopbackServer server([](const testing::ReceivedRequest&) {
    testing::ScriptedReply reply;
    reply.body = kCalendar;
    return reply;
  });
  testing::CommandHarness harness;
  EXPECT_EQ(harness.call("fetch_calendar_feed", {{"address", server.url("/team.ics")}}), (Json{{"text", kCalendar}}));
  EXPECT_EQ(harness.call("fetch_calendar_feed", {{"address", "ftp://example.com/x"}}).error(), kUnsupported);
}

}  // namespace
}  // namespace kestova::calendar
