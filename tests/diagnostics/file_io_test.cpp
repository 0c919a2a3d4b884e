// Who may read what the file helpers create, and new files that never replace an existing one.
#include "diagnostics/file_io.h"

#include <gtest/gtest.h>

#include "file_fixtures.h"
#include "support/temp_home.h"

namespace kestova::diagnostics::file_io {
namespace {
namespace fs = std::filesystem;
using testing::entry_names;
using testing::permission_bits;
using testing::read_bytes;
using testing::write_bytes;

// The umask is fixed at 022 so the expected modes do not depend on who runs the tests: a file
// asked for with 0666 comes out as 0644. Members are initialised in declaration order, so `home`
// has to stand before `root`, which is built from it.
class FileIoTest : public ::testing::Test {
 protected:
  testing::TempHome home;
  testing::UmaskScope umask{022};
  fs::path root = home.root() / "files";
};

TEST_F(FileIoTest, PrivateFoldersAreTheOwnersAloneAndExistingOnesStayAsTheyAre) {
  fs::create_directories(root);
  fs::permissions(root, fs::perms(0755));
  // Two missing levels are asked for at once, so the parent `a` is checked as well as the last
  // folder. `root` keeps its 0755.
  ASSERT_TRUE(create_private_folders(root / "a" / "b"));
  EXPECT_EQ(permission_bits(root), 0755U);
  EXPECT_EQ(permission_bits(root / "a"), 0700U);
  EXPECT_EQ(permission_bits(root / "a" / "b"), 0700U);
  EXPECT_TRUE(create_private_folders(root / "a" / "b"));

  write_bytes(root / "file", "x");
  EXPECT_EQ(create_private_folders(root / "file"), std::unexpected(std::make_error_code(std::errc::not_a_directory)));
}

struct ModeCase {
  const char* name;
  FileAccess access;
  unsigned mode;  // under the umask 022
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class FileModes : public FileIoTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FileModes, FollowTheAccessAskedFor) {
  const auto [name, access, mode] = GetParam();
  fs::create_directories(root);
  ASSERT_TRUE(write_file(root / "written", "x", access));
  ASSERT_TRUE(replace_file(root / "replaced", "x", access));
  ASSERT_TRUE(create_new_file(root / "new", "x", access));
  // The three ways of writing must agree on the mode for the same access.
  for (const char* file : {"written", "replaced", "new"}) EXPECT_EQ(permission_bits(root / file), mode) << file;
}

INSTANTIATE_TEST_SUITE_P(Cases, FileModes,
                         ::testing::Values(ModeCase{"OwnerOnly", FileAccess::owner_only, 0600U},
                                           ModeCase{"ByUmask", FileAccess::by_umask, 0644U}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileIoTest, AppendedFilesAreTheOwnersAlone) {
  fs::create_directories(root);
  ASSERT_TRUE(append_to_file(root / "log", "line\n"));
  // Under the umask 022 a default mode would give 0644, so 0600 shows that the mode is asked for
  // explicitly.
  EXPECT_EQ(permission_bits(root / "log"), 0600U);
}

TEST_F(FileIoTest, ANewFileNeverReplacesWhatHasItsName) {
  write_bytes(root / "taken.md", "kept");
  const Status refused = create_new_file(root / "taken.md", "other", FileAccess::by_umask);
  ASSERT_FALSE(refused);
  // Comparing with the errc condition accepts an equivalent code from the system category too.
  EXPECT_TRUE(refused.error() == std::errc::file_exists) << refused.error().message();
  EXPECT_EQ(read_bytes(root / "taken.md"), "kept");
  fs::create_directory(root / "folder.md");
  EXPECT_FALSE(create_new_file(root / "folder.md", "other", FileAccess::by_umask));
  // The listing also shows that neither refused call left a temporary file behind.
  EXPECT_EQ(entry_names(root), (std::set<std::string>{"taken.md", "folder.md"}));
}

}  // namespace
}  // namespace kestova::diagnostics::file_io
