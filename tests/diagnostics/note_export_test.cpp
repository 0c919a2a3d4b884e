#include "diagnostics/note_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "file_fixtures.h"
#include "support/temp_home.h"

namespace kestova::diagnostics {
namespace {
namespace fs = std::filesystem;
using testing::entry_names;
using ::testing::MatchesRegex;
using testing::read_bytes;
using ::testing::StartsWith;

class NoteExportTest : public ::testing::Test {
 protected:
  testing::TempHome home;
};

struct NameCase {
  const char* name;
  const char* wished;
  const char* file;
};

class NoteExportNames : public NoteExportTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NoteExportNames, WriteTheTrimmedMarkdownUnderTheSafeName) {
  auto exported = export_note_markdown(GetParam().wished, "\n  # Title\n\nBody  \n\n");
  ASSERT_TRUE(exported) << exported.error();
  EXPECT_EQ(*exported, home.downloads() / GetParam().file);
  EXPECT_EQ(read_bytes(*exported), "# Title\n\nBody\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoteExportNames,
    ::testing::Values(NameCase{"reserved_characters", "  Q3: plan/review?  ", "Q3- plan-review-.md"},
                      NameCase{"empty", "", "note.md"}, NameCase{"upper_extension", "Notes.MD", "Notes.MD"},
                      NameCase{"parent_folder", "../../etc/passwd", "..-..-etc-passwd.md"},
                      NameCase{"dots_only", "..", "...md"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteExportTest, AnExistingNameGetsTheSecondsAppended) {
  ASSERT_TRUE(export_note_markdown("X", "first"));
  auto second = export_note_markdown("X.md", "second");
  ASSERT_TRUE(second) << second.error();
  EXPECT_THAT(second->filename().string(), MatchesRegex("X-[0-9]+\\.md"));
  EXPECT_EQ(read_bytes(home.downloads() / "X.md"), "first\n");
  EXPECT_EQ(read_bytes(*second), "second\n");
}

TEST_F(NoteExportTest, BlankMarkdownIsRefused) {
  EXPECT_EQ(export_note_markdown("X", " \n\t "), std::unexpected(std::string("Note export is empty.")));
  EXPECT_FALSE(fs::exists(home.downloads()));
}

TEST_F(NoteExportTest, AFullDiskLeavesNoPartialFile) {
  {
    testing::FileSizeLimit full_disk(100);
    auto exported = export_note_markdown("X", std::string(1000, 'm'));
    ASSERT_FALSE(exported);
    EXPECT_THAT(exported.error(), StartsWith("Could not write note export: "));
  }
  EXPECT_TRUE(entry_names(home.downloads()).empty());
}

TEST_F(NoteExportTest, AFileWhereTheDownloadsFolderBelongsIsReported) {
  testing::write_bytes(home.downloads(), "in the way");
  auto exported = export_note_markdown("X", "text");
  ASSERT_FALSE(exported);
  EXPECT_THAT(exported.error(), StartsWith("Could not create Downloads folder: "));
}

TEST_F(NoteExportTest, BatchNamesAreUniqueWithoutRegardToLetterCase) {
  const std::vector<NoteMarkdownExport> notes = {
      {"A", "first"}, {"a", "second"}, {"skipped", "  \n "}, {"A.md", "third"}, {"a-2", "fourth"}};
  auto folder = export_local_notes_batch(notes);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(folder->parent_path(), home.downloads());
  EXPECT_THAT(folder->filename().string(), MatchesRegex("kestova-penvale-notes-[0-9]+"));
  EXPECT_EQ(entry_names(*folder), (std::set<std::string>{"A.md", "a-2.md", "A-3.md", "a-2-2.md"}));
  EXPECT_EQ(read_bytes(*folder / "A.md"), "first\n");
  EXPECT_EQ(read_bytes(*folder / "a-2.md"), "second\n");
  EXPECT_EQ(read_bytes(*folder / "A-3.md"), "third\n");
  EXPECT_EQ(read_bytes(*folder / "a-2-2.md"), "fourth\n");
}

TEST_F(NoteExportTest, BatchNamesCollideInAnyScriptsLetterCase) {
  const std::vector<NoteMarkdownExport> notes = {
      {"Été", "first"}, {"été", "second"}, {"ΣΟΦΊΑ", "third"}, {"σοφία", "fourth"}};
  auto folder = export_local_notes_batch(notes);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(entry_names(*folder), (std::set<std::string>{"Été.md", "été-2.md", "ΣΟΦΊΑ.md", "σοφία-2.md"}));
}

TEST_F(NoteExportTest, ExportsFollowTheUmask) {
  testing::UmaskScope umask(022);
  auto single = export_note_markdown("X", "text");
  ASSERT_TRUE(single) << single.error();
  EXPECT_EQ(testing::permission_bits(*single), 0644U);
  auto folder = export_local_notes_batch(std::vector<NoteMarkdownExport>{{"A", "one"}});
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(testing::permission_bits(*folder / "A.md"), 0644U);
}

TEST_F(NoteExportTest, BatchWithoutTextLeavesNoFolder) {
  const std::vector<NoteMarkdownExport> blank = {{"A", ""}, {"B", " \n\t"}};
  EXPECT_EQ(export_local_notes_batch(blank), std::unexpected(std::string("No exportable notes.")));
  EXPECT_TRUE(entry_names(home.downloads()).empty());
  EXPECT_EQ(export_local_notes_batch({}), std::unexpected(std::string("No notes to export.")));
}

TEST_F(NoteExportTest, ABatchInTheSameSecondKeepsTheEarlierFiles) {
  const std::vector<NoteMarkdownExport> notes = {{"A", "one"}};
  auto first = export_local_notes_batch(notes);
  auto second = export_local_notes_batch(std::vector<NoteMarkdownExport>{{"A", "two"}});
  ASSERT_TRUE(first && second);
  std::string all;
  for (const fs::path& folder : {*first, *second}) {
    for (const std::string& name : entry_names(folder)) all += read_bytes(folder / name);
  }
  EXPECT_THAT(all, ::testing::HasSubstr("one\n"));
  EXPECT_THAT(all, ::testing::HasSubstr("two\n"));
}

TEST_F(NoteExportTest, ABatchWriteFailureKeepsTheFilesWrittenSoFar) {
  std::vector<NoteMarkdownExport> notes = {{"small", "ok"}, {"big", std::string(1000, 'b')}};
  {
    testing::FileSizeLimit full_disk(100);
    auto folder = export_local_notes_batch(notes);
    ASSERT_FALSE(folder);
    EXPECT_THAT(folder.error(), StartsWith("Could not write note export: "));
  }
  const auto folders = entry_names(home.downloads());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(entry_names(home.downloads() / *folders.begin()), std::set<std::string>{"small.md"});
}

}  // namespace
}  // namespace kestova::diagnostics
