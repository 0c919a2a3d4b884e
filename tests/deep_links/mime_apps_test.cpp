/*
 * Checks with_default_application, which takes the text of a list of default programs and returns
 * it with one type assigned to one program. Only that entry in the group [Default Applications]
 * changes; comments, other entries and other groups keep their text and place. A missing group is
 * added at the end, and a text that already names the program comes back unchanged.
 */
#include "deep_links/mime_apps.h"

#include <gtest/gtest.h>

namespace kestova::deep_links {
namespace {

// The name also becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
struct ListCase {
  std::string name;
  std::string before;
  std::string after;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class DefaultApplicationTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(DefaultApplicationTest, NamesTheProgramAndKeepsEverythingElse) {
  EXPECT_EQ(with_default_application(GetParam().before, "x-scheme-handler/kestova", "k.desktop"), GetParam().after);
}

// A new entry goes directly below the last one of its group, before the blank line that parts it
// from the next group. An existing entry is found despite spaces around the equals sign, but the
// longer type kestovax is a different one. Repeated entries shrink to one, and a group header
// without a final line break gets one.
INSTANTIATE_TEST_SUITE_P(
    Lists, DefaultApplicationTest,
    ::testing::Values(
        ListCase{"NoFile", "", "[Default Applications]\nx-scheme-handler/kestova=k.desktop;\n"},
        ListCase{"OtherGroupsOnly", "[Added Associations]\ntext/plain=gedit.desktop;\n",
                 "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
                 "x-scheme-handler/kestova=k.desktop;\n"},
        ListCase{"GroupWithoutTheType",
                 "[Default Applications]\ntext/html=firefox.desktop;\n\n[Added Associations]\na/b=c.desktop;\n",
                 "[Default Applications]\ntext/html=firefox.desktop;\nx-scheme-handler/kestova=k.desktop;\n\n"
                 "[Added Associations]\na/b=c.desktop;\n"},
        ListCase{"EmptyGroupAtTheEnd", "[Default Applications]",
                 "[Default Applications]\nx-scheme-handler/kestova=k.desktop;\n"},
        ListCase{
            "AnotherHandler",
            "# mine\n[Default Applications]\nx-scheme-handler/kestova = old.desktop;\nx-scheme-handler/kestovax=o;\n",
            "# mine\n[Default Applications]\nx-scheme-handler/kestova=k.desktop;\nx-scheme-handler/kestovax=o;\n"},
        ListCase{"TheTypeInAnotherGroupOnly",
                 "[Added Associations]\nx-scheme-handler/kestova=old.desktop;\n[Default Applications]\n",
                 "[Added Associations]\nx-scheme-handler/kestova=old.desktop;\n[Default Applications]\n"
                 "x-scheme-handler/kestova=k.desktop;\n"},
        ListCase{"AlreadyTheDefault", "[Default Applications]\nx-scheme-handler/kestova=k.desktop;\n",
                 "[Default Applications]\nx-scheme-handler/kestova=k.desktop;\n"},
        ListCase{"RepeatedEntries",
                 "[Default Applications]\nx-scheme-handler/kestova=a;\nx-scheme-handler/kestova=b;\n",
                 "[Default Applications]\nx-scheme-handler/kestova=k.desktop;\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestova::deep_links
