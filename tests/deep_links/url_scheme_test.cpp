/*
 * Checks that registering the kestova: scheme writes a desktop entry for the running program and
 * names it as the handler in mimeapps.list. The tests call register_url_scheme inside a temporary
 * home and read both files back. They cover a first registration, a repeated one, files that
 * already hold other content, and a folder that cannot be created.
 */
#include "deep_links/url_scheme.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "deep_links/desktop_entry.h"
#include "lib/paths.h"
#include "support/temp_home.h"

namespace kestova::deep_links {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class UrlSchemeTest : public ::testing::Test {
 protected:
  fs::path entry_path() const { return home.data_home() / "applications" / kDesktopFileName; }
  fs::path list_path() const { return home.root() / "config" / "mimeapps.list"; }

  testing::TempHome home;
};

TEST_F(UrlSchemeTest, WritesTheDesktopEntryAndMakesItTheSchemesDefaultHandler) {
  ASSERT_TRUE(register_url_scheme());
  EXPECT_EQ(read(entry_path()), *desktop_entry_for(paths::executable()));
  EXPECT_EQ(read(list_path()), "[Default Applications]\nx-scheme-handler/kestova=com.kestova.mirelux.desktop;\n");
}

TEST_F(UrlSchemeTest, KeepsTheUsersOtherChoices) {
  fs::create_directories(list_path().parent_path());
  // The browser's line has to stay, and the new one has to join the same section without a second
  // header.
  std::ofstream(list_path()) << "[Default Applications]\ntext/html=firefox.desktop;\n";
  ASSERT_TRUE(register_url_scheme());
  EXPECT_EQ(read(list_path()),
            "[Default Applications]\ntext/html=firefox.desktop;\n"
            "x-scheme-handler/kestova=com.kestova.mirelux.desktop;\n");
}

TEST_F(UrlSchemeTest, LeavesFilesThatAlreadySaySoUntouched) {
  ASSERT_TRUE(register_url_scheme());
  const auto entry_time = fs::last_write_time(entry_path());
  const auto list_time = fs::last_write_time(list_path());
  // Both times are moved back an hour because a rewrite right after the first could leave an equal
  // timestamp. If they are still an hour old after the second call, nothing was written.
  fs::last_write_time(entry_path(), entry_time - std::chrono::hours(1));
  fs::last_write_time(list_path(), list_time - std::chrono::hours(1));
  ASSERT_TRUE(register_url_scheme());
  EXPECT_EQ(fs::last_write_time(entry_path()), entry_time - std::chrono::hours(1));
  EXPECT_EQ(fs::last_write_time(list_path()), list_time - std::chrono::hours(1));
}

TEST_F(UrlSchemeTest, ReplacesAnEntryThatNamesAnotherProgram) {
  fs::create_directories(entry_path().parent_path());
  // A valid entry for another program is not enough to skip the write; its Exec has to name the
  // running executable.
  std::ofstream(entry_path()) << "[Desktop Entry]\nExec=/old/place %u\n";
  ASSERT_TRUE(register_url_scheme());
  EXPECT_THAT(read(entry_path()), HasSubstr(paths::executable().string()));
}

TEST_F(UrlSchemeTest, FailsWithThePathWhenTheFoldersCannotBeWritten) {
  fs::create_directories(home.data_home());
  // A regular file in the folder's place makes creating it fail for any user, whereas permission
  // bits would not stop root.
  std::ofstream(home.data_home() / "applications") << "a file where the folder should be";
  auto registered = register_url_scheme();
  ASSERT_FALSE(registered);
  // The message has to name the path, so the user can tell what stands in the way.
  EXPECT_THAT(registered.error(), HasSubstr((home.data_home() / "applications").string()));
}

}  // namespace
}  // namespace kestova::deep_links
