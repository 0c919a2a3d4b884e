// The diagnostics commands through the real kestova-cmd, in a temporary home.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "file_fixtures.h"
#include "kestova_cmd_runner.h"
#include "support/temp_home.h"
#include "wav_fixtures.h"

namespace kestova::diagnostics {
namespace {
namespace fs = std::filesystem;
using testing::command_line;
using ::testing::ElementsAre;
using testing::encode_base64;
using testing::make_wav;
using ::testing::MatchesRegex;
using testing::read_bytes;
using testing::run_kestova_cmd;
using ::testing::StartsWith;

// The helpers build whole expected output lines, so a comparison covers the command's name and its
// result or error together. Folders are looked up through `home`, which the child process shares
// through its environment.
class KestovaCmdDiagnostics : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path app_state() const { return home.state_home() / "com.kestova.mirelux"; }
  [[nodiscard]] fs::path recordings() const { return home.data_home() / "com.kestova.mirelux/meeting-recordings"; }

  static Json ok(std::string_view name, const Json& result) { return Json{{"cmd", name}, {"ok", result}}; }
  static Json err(std::string_view name, std::string_view text) { return Json{{"cmd", name}, {"err", text}}; }

  // The meeting id goes in unchecked, so tests can also pass ids that the command must trim or
  // refuse.
  static Json audio(std::string_view meeting, const std::string& wav) {
    return Json{{"meetingId", meeting}, {"track", "mic"}, {"bodyBase64", encode_base64(wav)}};
  }

  testing::TempHome home;
};

TEST_F(KestovaCmdDiagnostics, CaptureTraceLogAppendsTheRedactedLine) {
  // This form passes the command's name and its JSON arguments on the command line. The other
  // form, used with an empty argument list, reads one command per line from standard input.
  const auto run = run_kestova_cmd(home.root(), {"capture_trace_log", R"({"line":"GET /cb?access_token=abc&x=1"})"});
  EXPECT_EQ(run.exit_code, 0) << run.error_output;
  EXPECT_THAT(run.lines, ElementsAre(ok("capture_trace_log", nullptr)));
  // The first write to a new log puts the session line before it. Redaction stops at the `&`, so
  // `x=1` survives.
  EXPECT_EQ(read_bytes(app_state() / "logs/capture-trace.log"),
            "[CaptureTrace] log-session-start\nGET /cb?access_token=REDACTED&x=1\n");
}

TEST_F(KestovaCmdDiagnostics, TraceLogPathAndExport) {
  // Three commands go through one process, and their answers are expected in the order of the
  // input lines.
  const auto run = run_kestova_cmd(home.root(), {},
                                   command_line("capture_trace_log", {{"line", R"({"access_token" : "abc"})"}}) +
                                       command_line("get_capture_trace_log_path", Json::object()) +
                                       command_line("export_capture_trace_log", Json::object()));
  EXPECT_EQ(run.exit_code, 0) << run.error_output;
  ASSERT_EQ(run.lines.size(), 3u);
  const fs::path log = app_state() / "logs/capture-trace.log";
  EXPECT_EQ(run.lines[1], ok("get_capture_trace_log_path", log.string()));
  // The exported name contains digits that cannot be known beforehand, so the path is taken from
  // the answer and checked by folder and pattern. If the command answered with `err`, at() throws
  // and the test fails here.
  const fs::path exported = run.lines[2].at("ok").get<std::string>();
  EXPECT_EQ(exported.parent_path(), home.downloads());
  EXPECT_THAT(exported.filename().string(), MatchesRegex("kestova-penvale-capture-trace-[0-9]+\\.log"));
  // The token is found despite the spaces around the colon, and the logged line comes out without
  // them.
  EXPECT_EQ(read_bytes(exported), "[CaptureTrace] log-session-start\n{\"access_token\":\"REDACTED\"}\n");
}

TEST_F(KestovaCmdDiagnostics, MeetingAudioStretchesAndErrors) {
  const auto run = run_kestova_cmd(
      home.root(), {},
      command_line("save_meeting_audio_local", audio(" 123 ", make_wav({1, 2}))) +
          command_line("save_meeting_audio_local", audio("123", make_wav({3}))) +
          command_line("save_meeting_audio_local", audio("123", "not a wav")) +
          command_line("save_meeting_audio_local", audio("../x", make_wav({1}))) +
          command_line("save_meeting_audio_local", {{"meetingId", "123"}, {"track", "mic"}, {"bodyBase64", ""}}) +
          command_line("get_meeting_recordings_dir", Json::object()));
  EXPECT_EQ(run.exit_code, 1);
  const std::string mic = (recordings() / "123/mic.wav").string();
  EXPECT_THAT(
      run.lines,
      ElementsAre(
          ok("save_meeting_audio_local", {{"path", mic}, {"sizeBytes", make_wav({1, 2}).size()}, {"startSample", 0}}),
          ok("save_meeting_audio_local", {{"path", mic}, {"sizeBytes", make_wav({3}).size()}, {"startSample", 2}}),
          ok("save_meeting_audio_local",
             {{"path", (recordings() / "123/mic-2.wav").string()}, {"sizeBytes", 9}, {"startSample", 0}}),
          err("save_meeting_audio_local", "Invalid meeting_id for local audio path."),
          err("save_meeting_audio_local", "Audio body is empty."),
          ok("get_meeting_recordings_dir", recordings().string())));
  const auto wav = testing::read_back_wav(read_bytes(mic));
  EXPECT_EQ(wav.riff_size, fs::file_size(mic) - 8);
  EXPECT_THAT(wav.samples, ElementsAre(1, 2, 3));
}

TEST_F(KestovaCmdDiagnostics, MeetingAudioWindowsAreBase64Samples) {
  const std::vector<std::int16_t> one_ms(16, 0x0102);
  const auto window = [](std::uint64_t start_ms) {
    return Json{{"meetingId", "123"}, {"track", "mic"}, {"startMs", start_ms}, {"lengthMs", 1000}};
  };
  const auto run = run_kestova_cmd(home.root(), {},
                                   command_line("save_meeting_audio_local", audio("123", make_wav(one_ms))) +
                                       command_line("read_meeting_audio_window", window(0)) +
                                       command_line("read_meeting_audio_window", window(1)));
  EXPECT_EQ(run.exit_code, 1);
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[1],
            ok("read_meeting_audio_window", {{"pcmBase64", testing::encode_base64(make_wav(one_ms).substr(44))},
                                             {"sampleRate", 16000},
                                             {"startMs", 0},
                                             {"samples", 16},
                                             {"trackMs", 1},
                                             {"damaged", false}}));
  EXPECT_EQ(run.lines[2],
            err("read_meeting_audio_window", "The audio window starts after the end of the recording (1 ms)."));
}

TEST_F(KestovaCmdDiagnostics, AFullDiskLeavesTheEarlierRecordingIntact) {
  const std::string first = make_wav(std::vector<std::int16_t>(3000, 1));
  // The first save runs without a limit and has to succeed, or there is no earlier recording to
  // protect.
  ASSERT_EQ(run_kestova_cmd(home.root(), {"save_meeting_audio_local", audio("123", first).dump()}).exit_code, 0);

  // The 3000 samples take 6000 bytes, but the file may grow by 1000 only, so the append cannot be
  // completed.
  const auto run =
      run_kestova_cmd(home.root(), {"save_meeting_audio_local", audio("123", first).dump()}, {}, first.size() + 1000);
  EXPECT_EQ(run.exit_code, 1);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_THAT(run.lines[0].at("err").get<std::string>(), StartsWith("Failed to write audio file: "));
  EXPECT_EQ(read_bytes(recordings() / "123/mic.wav"), first);
  // The failed stretch must not turn up under a numbered name either.
  EXPECT_EQ(testing::entry_names(recordings() / "123"), std::set<std::string>{"mic.wav"});
}

TEST_F(KestovaCmdDiagnostics, NoteExports) {
  // The names differ only in case. Notes in a batch use the key `file_name`, while the single
  // export takes `fileName`.
  const Json batch = {
      {"notes", {{{"file_name", "A"}, {"markdown", "one"}}, {{"file_name", "a"}, {"markdown", "two"}}}}};
  const Json blank = {{"notes", {{{"file_name", "A"}, {"markdown", "  "}}}}};
  const auto run = run_kestova_cmd(
      home.root(), {},
      command_line("export_note_markdown", {{"fileName", "  Q3: plan/review?  "}, {"markdown", " # Q3 \n"}}) +
          command_line("export_note_markdown", {{"fileName", "Q3- plan-review-"}, {"markdown", "again"}}) +
          command_line("export_local_notes_batch", batch) + command_line("export_local_notes_batch", blank) +
          command_line("export_local_notes_batch", {{"notes", Json::array()}}));
  EXPECT_EQ(run.exit_code, 1);
  ASSERT_EQ(run.lines.size(), 5u);
  // The outer spaces are trimmed, and `:`, `/` and `?` each become `-`; the space after the colon
  // stays.
  const fs::path first = home.downloads() / "Q3- plan-review-.md";
  EXPECT_EQ(run.lines[0], ok("export_note_markdown", first.string()));
  // The text is trimmed as well and ends in exactly one line break.
  EXPECT_EQ(read_bytes(first), "# Q3\n");
  // The clash is settled by adding a dash and a number, so the first export is not overwritten.
  EXPECT_THAT(run.lines[1].at("ok").get<std::string>(), MatchesRegex(".*/Q3- plan-review--[0-9]+\\.md"));
  const fs::path folder = run.lines[2].at("ok").get<std::string>();
  // "a" counts as taken once "A" exists, so the two files can also live side by side where file
  // names ignore case.
  EXPECT_EQ(testing::entry_names(folder), (std::set<std::string>{"A.md", "a-2.md"}));
  // Notes that are present but blank and a list without notes give different errors.
  EXPECT_EQ(run.lines[3], err("export_local_notes_batch", "No exportable notes."));
  EXPECT_EQ(run.lines[4], err("export_local_notes_batch", "No notes to export."));
  // Two single notes and one batch folder make three: the refused batches leave no empty folder
  // behind.
  EXPECT_EQ(testing::entry_names(home.downloads()).size(), 3u);
}

}  // namespace
}  // namespace kestova::diagnostics
