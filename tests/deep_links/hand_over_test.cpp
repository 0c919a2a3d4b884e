/*
 * Checks how the arguments of a program start are handed to the running program. The links of its
 * own scheme are picked out and go to the pages in a single event, all arguments go to the log
 * with the private part of the links hidden, and the main window is brought back. The helpers are
 * tested alone first, then hand_over shows their combined effect on a fake shell and a captured
 * std::cerr.
 */
#include "deep_links/hand_over.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "support/fake_shell.h"

namespace kestova::deep_links {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(DeepLinksAmong, KeepsLinksOfTheProgramsSchemeInOrderInAnyLetterCase) {
  // The scheme has to match in full up to the colon, so kestova-app: and xkestova: are left out,
  // as is the bare word without a colon. No slashes are needed: KESTOVA:done counts.
  const std::vector<std::string> arguments = {"/usr/bin/kestova-penvale",
                                              "kestova://oauth/microsoft/callback?code=1&state=s",
                                              "--flag",
                                              "KESTOVA:done",
                                              "https://kestova.example/x",
                                              "kestova-app://localhost/index.html",
                                              "kestova",
                                              "xkestova://y"};
  EXPECT_THAT(deep_links_among(arguments),
              ElementsAre("kestova://oauth/microsoft/callback?code=1&state=s", "KESTOVA:done"));
}

struct NotationCase {
  std::vector<std::string> arguments;
  std::string expected;
};

void PrintTo(const NotationCase& c, std::ostream* os) { *os << c.expected; }

class ListNotationTest : public ::testing::TestWithParam<NotationCase> {};

TEST_P(ListNotationTest, QuotesEachArgumentAndEscapesQuotesAndBackslashes) {
  EXPECT_EQ(list_notation(GetParam().arguments), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListNotationTest,
                         ::testing::Values(NotationCase{{}, "[]"}, NotationCase{{"a"}, R"(["a"])"},
                                           NotationCase{{"/bin/k", "two words"}, R"(["/bin/k", "two words"])"},
                                           NotationCase{{R"(say "hi")", R"(C:\dir\)"},
                                                        R"(["say \"hi\"", "C:\\dir\\"])"},
                                           NotationCase{{""}, R"([""])"}));

// The link is cut after the first ? or #, and that character stays. A link with neither is kept
// whole, and so is an https address, even with a code in it.
TEST(LoggableArgument, HidesWhatADeepLinkCarriesAndLeavesOtherArgumentsAlone) {
  EXPECT_EQ(loggable_argument("kestova://oauth/microsoft/callback?code=SECRET&state=s"),
            "kestova://oauth/microsoft/callback?[redacted]");
  EXPECT_EQ(loggable_argument("kestova://done#token=eyJabc"), "kestova://done#[redacted]");
  EXPECT_EQ(loggable_argument("kestova://oauth/microsoft"), "kestova://oauth/microsoft");
  EXPECT_EQ(loggable_argument("https://x.example/?code=1"), "https://x.example/?code=1");
}

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override { old_cerr_ = std::cerr.rdbuf(captured_.rdbuf()); }
  // std::cerr outlives the fixture, so it needs its own buffer back before captured_ is destroyed.
  void TearDown() override { std::cerr.rdbuf(old_cerr_); }

  testing::FakeShell shell;
  AppContext app{shell};
  std::ostringstream captured_;
  std::streambuf* old_cerr_ = nullptr;
};

TEST_F(HandOverTest, SendsTheLinksToThePagesLogsTheArgumentsAndRestoresTheMainWindow) {
  // The windows start in the opposite of the state expected at the end, so the checks cannot pass
  // without hand_over doing its work.
  shell.windows.at("main").visible = false;
  shell.windows.at("main").minimized = true;
  shell.windows.at("recording-float").visible = true;

  hand_over(app, std::vector<std::string>{"/opt/k", "kestova://oauth/microsoft/callback?code=c1&state=s1",
                                          "kestova://second"});

  ASSERT_EQ(shell.events.size(), 1u);
  EXPECT_EQ(shell.events[0].first, kNewUrlEvent);
  // The pages receive the full link with its code; only the log line below is redacted.
  EXPECT_EQ(shell.events[0].second, Json({"kestova://oauth/microsoft/callback?code=c1&state=s1", "kestova://second"}));
  EXPECT_EQ(captured_.str(),
            "[deep-link] single-instance argv: [\"/opt/k\", \"kestova://oauth/microsoft/callback?[redacted]\", "
            "\"kestova://second\"]\n");
  EXPECT_TRUE(shell.windows.at("main").visible);
  EXPECT_FALSE(shell.windows.at("main").minimized);
  EXPECT_TRUE(shell.windows.at("main").focused);
  // The floating recording window is hidden when the main window returns.
  EXPECT_FALSE(shell.windows.at("recording-float").visible);
}

TEST_F(HandOverTest, WithoutLinksOnlyRestoresTheMainWindow) {
  shell.windows.at("main").visible = false;
  hand_over(app, std::vector<std::string>{"/opt/k"});
  // Without links no event is sent at all, not even one with an empty list.
  EXPECT_THAT(shell.events, IsEmpty());
  EXPECT_TRUE(shell.windows.at("main").visible);
}

TEST_F(HandOverTest, AWindowThatCannotComeBackDoesNotStopTheHandOver) {
  // Makes showing the main window fail. The event and the log line have to come through all the
  // same.
  shell.failures["show:main"] = "gone";
  hand_over(app, std::vector<std::string>{"/opt/k", "kestova://x"});
  EXPECT_EQ(shell.events.size(), 1u);
  EXPECT_THAT(captured_.str(), ::testing::HasSubstr("single-instance argv"));
}

}  // namespace
}  // namespace kestova::deep_links
