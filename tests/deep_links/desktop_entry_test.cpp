/*
 * Checks the text that desktop_entry_for builds around the path of the program. Exec holds the
 * path quoted for a command line, with %u for the opened link, while TryExec holds the plain path
 * with only its backslashes escaped. A path that cannot be written this way gives an error instead
 * of an entry.
 */
#include "deep_links/desktop_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kestova::deep_links {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(DesktopEntry, StartsTheProgramWithTheOpenedLinkAndClaimsTheScheme) {
  auto entry = desktop_entry_for("/usr/lib/kestova-penvale/kestova-penvale");
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_TRUE(entry->starts_with("[Desktop Entry]\n"));
  EXPECT_THAT(*entry, HasSubstr("\nExec=/usr/lib/kestova-penvale/kestova-penvale %u\n"));
  EXPECT_THAT(*entry, HasSubstr("\nTryExec=/usr/lib/kestova-penvale/kestova-penvale\n"));
  EXPECT_THAT(*entry, HasSubstr("\nMimeType=x-scheme-handler/kestova;\n"));
  EXPECT_THAT(*entry, HasSubstr("\nName=Kestova Penvale\n"));
  EXPECT_THAT(*entry, Not(HasSubstr("@")));
}

struct ExecCase {
  std::string path;
  std::string exec_line;
  std::string try_exec_line;
};

void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.path; }

class DesktopEntryExecTest : public ::testing::TestWithParam<ExecCase> {};

// A path with a reserved character is quoted, inside quotes " ` $ \ are escaped with a
// backslash, '%' is doubled, and the value as a whole escapes each backslash once more.
TEST_P(DesktopEntryExecTest, QuotesOnlyPathsThatHoldReservedCharacters) {
  auto entry = desktop_entry_for(GetParam().path);
  ASSERT_TRUE(entry) << entry.error();
  // The line breaks on both sides make this a match of the whole line; without the first one,
  // Exec= would also be found inside TryExec=.
  EXPECT_THAT(*entry, HasSubstr("\n" + GetParam().exec_line + "\n"));
  EXPECT_THAT(*entry, HasSubstr("\n" + GetParam().try_exec_line + "\n"));
}

// For $HOME the quoting yields \$ and the value escaping \\$. A backslash in the path becomes two
// and then four in Exec, but just two in TryExec, which has no quoting step.
INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopEntryExecTest,
    ::testing::Values(ExecCase{"/home/a b/k", "Exec=\"/home/a b/k\" %u", "TryExec=/home/a b/k"},
                      ExecCase{"/tmp/100%/k", "Exec=/tmp/100%%/k %u", "TryExec=/tmp/100%/k"},
                      ExecCase{"/opt/k-2.0_x/k", "Exec=/opt/k-2.0_x/k %u", "TryExec=/opt/k-2.0_x/k"},
                      ExecCase{"/tmp/it's/k", "Exec=\"/tmp/it's/k\" %u", "TryExec=/tmp/it's/k"},
                      ExecCase{"/tmp/$HOME/`x`/k", "Exec=\"/tmp/\\\\$HOME/\\\\`x\\\\`/k\" %u",
                               "TryExec=/tmp/$HOME/`x`/k"},
                      ExecCase{"/tmp/q\"\\/k", "Exec=\"/tmp/q\\\\\"\\\\\\\\/k\" %u", "TryExec=/tmp/q\"\\\\/k"}));

// A line break would end the value and turn the rest of the path into a line of its own, here a
// second Exec key.
TEST(DesktopEntry, RefusesPathsADesktopEntryCannotHold) {
  EXPECT_FALSE(desktop_entry_for("/tmp/line\nExec=evil/k"));
  EXPECT_FALSE(desktop_entry_for("/tmp/tab\t/k"));
  EXPECT_FALSE(desktop_entry_for(""));
}

}  // namespace
}  // namespace kestova::deep_links
