/*
 * Checks a trace log that redacts access tokens, rotates into a single backup and can be exported
 * to Downloads. Tests prepare or read the files on disk directly and drive the log through init,
 * write and export_to_downloads. Lines are stored only after init, while path and export work
 * without it. Failures are provoked with files and folders in each other's place and with a limit
 * on file size, and what is left on disk is then compared.
 */
#include "diagnostics/capture_trace_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "file_fixtures.h"
#include "support/temp_home.h"

namespace kestova::diagnostics {
namespace {
namespace fs = std::filesystem;
using ::testing::MatchesRegex;
using testing::read_bytes;
using ::testing::StartsWith;
using testing::write_bytes;

constexpr std::string_view kSessionStart = "[CaptureTrace] log-session-start\n";

class CaptureTraceLogTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path log_file() const { return home.state_home() / "com.kestova.mirelux/logs/capture-trace.log"; }
  // += extends the file name itself, giving capture-trace.log.1; the / operator would name a child
  // of the log.
  [[nodiscard]] fs::path backup_file() const { return fs::path(log_file()) += ".1"; }

  testing::TempHome home;
  CaptureTraceLog log;
};

TEST_F(CaptureTraceLogTest, InitCreatesTheFolderAndStartsASession) {
  ASSERT_TRUE(log.init());
  EXPECT_EQ(read_bytes(log_file()), kSessionStart);
  EXPECT_EQ(log.path(), log_file());
}

TEST_F(CaptureTraceLogTest, TheLogIsTheUsersAloneAndItsExportFollowsTheUmask) {
  // Under this umask a plain file gets 0666 without 022, which is 0644. That is right for the
  // export, while the log's 0600 and the folders' 0700 are tighter and have to be set by the log
  // itself.
  testing::UmaskScope umask(022);
  ASSERT_TRUE(log.init());
  EXPECT_EQ(testing::permission_bits(log_file().parent_path()), 0700U);
  EXPECT_EQ(testing::permission_bits(log_file().parent_path().parent_path()), 0700U);
  EXPECT_EQ(testing::permission_bits(log_file()), 0600U);
  auto exported = log.export_to_downloads();
  ASSERT_TRUE(exported) << exported.error();
  EXPECT_EQ(testing::permission_bits(*exported), 0644U);
}

TEST_F(CaptureTraceLogTest, AFolderWhereTheLogBelongsCannotBeOpened) {
  // Creates a folder at the log's own path, so its parent exists and the opening is the step that
  // fails.
  fs::create_directories(log_file());
  auto started = log.init();
  ASSERT_FALSE(started);
  EXPECT_THAT(started.error(), StartsWith("Could not open capture log: "));
}

TEST_F(CaptureTraceLogTest, LinesBeforeInitAreLost) {
  // Dropped, not queued: the line is still absent after init has started the session.
  log.write("too early");
  EXPECT_FALSE(fs::exists(log_file()));
  ASSERT_TRUE(log.init());
  log.write("on time");
  EXPECT_EQ(read_bytes(log_file()), std::string(kSessionStart) + "on time\n");
}

TEST_F(CaptureTraceLogTest, InitFailsWhenTheFolderCannotBeCreated) {
  // The state folder's path is taken by a regular file, so no folder can be made below it.
  write_bytes(home.state_home(), "a file where the state folder belongs");
  auto started = log.init();
  ASSERT_FALSE(started);
  EXPECT_THAT(started.error(), StartsWith("Could not create log directory: "));
}

TEST_F(CaptureTraceLogTest, InitRedactsTheStoredLogAndItsBackup) {
  // Tokens may have been stored before redaction applied, so init rewrites both files before it
  // appends the session line. The space after the JSON colon disappears because the whole key and
  // value pair is replaced.
  write_bytes(log_file(), "GET /cb?access_token=abc&x=1\n");
  write_bytes(backup_file(), "{\"access_token\": \"old\"}\n");
  ASSERT_TRUE(log.init());
  EXPECT_EQ(read_bytes(log_file()), std::string("GET /cb?access_token=REDACTED&x=1\n") + std::string(kSessionStart));
  EXPECT_EQ(read_bytes(backup_file()), "{\"access_token\":\"REDACTED\"}\n");
  EXPECT_EQ(testing::permission_bits(log_file()), 0600U);
  // Exactly these two names may remain, so a temporary file used for the rewrite would fail the
  // test.
  EXPECT_EQ(testing::entry_names(log_file().parent_path()),
            (std::set<std::string>{"capture-trace.log", "capture-trace.log.1"}));
}

TEST_F(CaptureTraceLogTest, InitLeavesAStoredLogThatIsNotUtf8Alone) {
  // The bytes 0xFF and 0xFE do not occur in UTF-8. The backup is then kept byte for byte, and init
  // succeeds all the same.
  const std::string stored = "access_token=abc \xff\xfe\n";
  write_bytes(backup_file(), stored);
  ASSERT_TRUE(log.init());
  EXPECT_EQ(read_bytes(backup_file()), stored);
}

struct LineCase {
  // Becomes part of the test's name, where googletest allows letters, digits and underscores.
  const char* name;
  std::string sent;
  std::string stored;
};

class CaptureTraceLines : public CaptureTraceLogTest, public ::testing::WithParamInterface<LineCase> {};

// The session line comes first in the file, so the expected text is that line, the stored form and
// one line feed.
TEST_P(CaptureTraceLines, AreTrimmedRedactedAndEndedWithALineFeed) {
  ASSERT_TRUE(log.init());
  log.write(GetParam().sent);
  EXPECT_EQ(read_bytes(log_file()), std::string(kSessionStart) + GetParam().stored + "\n");
}

// A token's value ends at & or at a space, so what follows it is kept. The percent form matches in
// any case and is stored as access_token=. White space is trimmed at both ends but kept inside, so
// "a  b" keeps its two spaces, and a line of spaces becomes an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureTraceLines,
    ::testing::Values(LineCase{"query_token", "GET /cb?access_token=abc&x=1", "GET /cb?access_token=REDACTED&x=1"},
                      LineCase{"percent_token", "ACCESS_TOKEN%3dabc def", "access_token=REDACTED def"},
                      LineCase{"json_token", R"({"access_token" : "abc"})", R"({"access_token":"REDACTED"})"},
                      LineCase{"only_spaces", "      ", ""},
                      LineCase{"surrounding_white_space", " \t[NoteAction] a  b \r\n", "[NoteAction] a  b"},
                      LineCase{"token_at_the_trimmed_end", "x access_token=abc \n", "x access_token=REDACTED"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RotationCase {
  // Also serves as the test's name, like the name of a line case.
  const char* name;
  std::uintmax_t stored_bytes;
  bool rotates;
};

class CaptureTraceRotation : public CaptureTraceLogTest, public ::testing::WithParamInterface<RotationCase> {};

// The size is judged before the line is added. At exactly the limit, "next" is still appended and
// the log ends 5 bytes above it; one byte more moves the log over the old backup first.
TEST_P(CaptureTraceRotation, HappensOnlyAboveTenMebibytes) {
  ASSERT_TRUE(log.init());
  const std::string stored(GetParam().stored_bytes, 'x');
  // Replaces the session line written by init, so the log has exactly the size of the case.
  write_bytes(log_file(), stored);
  write_bytes(backup_file(), "older backup\n");
  log.write("next");
  if (GetParam().rotates) {
    // The new log starts with the line itself, as a rotation writes no session line.
    EXPECT_EQ(read_bytes(log_file()), "next\n");
    EXPECT_EQ(fs::file_size(backup_file()), stored.size());
  } else {
    // Four letters and the line feed make 5.
    EXPECT_EQ(fs::file_size(log_file()), stored.size() + 5);
    EXPECT_EQ(read_bytes(backup_file()), "older backup\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureTraceRotation,
                         ::testing::Values(RotationCase{"exactly_the_limit", kCaptureTraceLogMaxBytes, false},
                                           RotationCase{"one_byte_over", kCaptureTraceLogMaxBytes + 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureTraceLogTest, AFailedRotationKeepsTheLogAndLosesTheLine) {
  ASSERT_TRUE(log.init());
  // One byte over the limit, so the next write has to attempt a rotation.
  const std::string stored(kCaptureTraceLogMaxBytes + 1, 'x');
  write_bytes(log_file(), stored);
  // Makes the backup's path a folder with something in it, which a file cannot be renamed onto.
  write_bytes(backup_file() / "blocker", "a folder where the backup belongs");
  log.write("lost");
  EXPECT_EQ(read_bytes(log_file()), stored);
}

TEST_F(CaptureTraceLogTest, AFailedAppendLeavesTheLogAsItWas) {
  ASSERT_TRUE(log.init());
  {
    // Leaves room for 10 of the line's 101 bytes. A partly written line must not stay behind, so
    // the log has to be back at the session line alone.
    testing::FileSizeLimit full_disk(kSessionStart.size() + 10);
    log.write(std::string(100, 'y'));
  }
  EXPECT_EQ(read_bytes(log_file()), kSessionStart);
}

// An empty HOME counts as no home. Without the state folder the data folder is used, and once that
// is unset too, path returns an error.
TEST_F(CaptureTraceLogTest, PathFallsBackToTheDataFolderAndFailsWithoutAnyFolder) {
  ::setenv("HOME", "", 1);
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(log.path(), home.data_home() / "com.kestova.mirelux/logs/capture-trace.log");
  ::unsetenv("XDG_DATA_HOME");
  auto path = log.path();
  ASSERT_FALSE(path);
  EXPECT_THAT(path.error(), StartsWith("Could not resolve log directory: "));
}

// With neither a log nor a backup there is nothing to join, and the failure comes before the
// Downloads folder is created.
TEST_F(CaptureTraceLogTest, ExportOfNothingFails) {
  EXPECT_EQ(log.export_to_downloads(), std::unexpected(std::string("Capture trace log is empty.")));
  EXPECT_FALSE(fs::exists(home.downloads()));
}

TEST_F(CaptureTraceLogTest, ExportOfABackupAloneEndsItWithALineFeed) {
  // Neither init nor a current log is needed for the export. The missing line feed is added, which
  // keeps a log joined after the backup on a line of its own.
  write_bytes(backup_file(), "abc");
  auto exported = log.export_to_downloads();
  ASSERT_TRUE(exported) << exported.error();
  EXPECT_EQ(exported->parent_path(), home.downloads());
  EXPECT_THAT(exported->filename().string(), MatchesRegex("kestova-penvale-capture-trace-[0-9]+\\.log"));
  EXPECT_EQ(read_bytes(*exported), "abc\n");
}

TEST_F(CaptureTraceLogTest, ExportJoinsBackupAndLogRedactedAndLeavesThemAlone) {
  const std::string backup = "old access_token=abc\n";
  // The stray byte comes out as U+FFFD in the export, and the token after it is still redacted.
  // The backup goes first, which keeps the lines in time order.
  const std::string current = "new \xff {\"access_token\":\"def\"}\n";
  write_bytes(backup_file(), backup);
  write_bytes(log_file(), current);
  auto exported = log.export_to_downloads();
  ASSERT_TRUE(exported) << exported.error();
  EXPECT_EQ(read_bytes(*exported), "old access_token=REDACTED\nnew \uFFFD {\"access_token\":\"REDACTED\"}\n");
  // Redaction applies to the exported copy; the stored files keep their bytes.
  EXPECT_EQ(read_bytes(backup_file()), backup);
  EXPECT_EQ(read_bytes(log_file()), current);
}

TEST_F(CaptureTraceLogTest, ExportFailuresLeaveNothingInDownloads) {
  // Four times the limit set below, so the export fails while writing.
  write_bytes(log_file(), std::string(4096, 'z'));
  {
    testing::FileSizeLimit full_disk(1024);
    auto exported = log.export_to_downloads();
    ASSERT_FALSE(exported);
    EXPECT_THAT(exported.error(), StartsWith("Could not write export log: "));
  }
  // The limit has ended with its block. A half-written export would show up here as an entry.
  EXPECT_TRUE(testing::entry_names(home.downloads()).empty());

  // The folder has to go before a regular file can take its name; creating Downloads is then the
  // step that fails.
  fs::remove_all(home.downloads());
  write_bytes(home.downloads(), "a file where the Downloads folder belongs");
  auto exported = log.export_to_downloads();
  ASSERT_FALSE(exported);
  EXPECT_THAT(exported.error(), StartsWith("Could not create Downloads folder: "));
}

}  // namespace
}  // namespace kestova::diagnostics
