#include <gtest/gtest.h>

#include <algorithm>

#include "lib/arg_types.h"
#include "lib/command_table.h"

namespace kestova {
namespace {

// Throws for a name missing from the table, so a mistyped command in a row fails its test instead
// of dereferencing the end iterator.
const CommandSpec& spec(std::string_view name) {
  auto specs = command_specs();
  auto it = std::ranges::find_if(specs, [&](const CommandSpec& s) { return s.name == name; });
  if (it == specs.end()) throw std::logic_error("no such command");
  return *it;
}

// problem_key is the top-level argument, even when the fault lies deeper: a timeoutSecs of -1
// inside request is expected to be reported under "request".
struct ArgCase {
  const char* label;
  const char* command;
  const char* args;
  const char* problem_key;  // nullptr: accepted
};

class ArgumentCheck : public ::testing::TestWithParam<ArgCase> {};

// Looks for the key and the command as substrings, so the wording of the message may change as
// long as both stay in it. The ASSERT ends the test before an empty optional would be
// dereferenced.
TEST_P(ArgumentCheck, AcceptsOrNamesTheKeyAndTheCommand) {
  const ArgCase& c = GetParam();
  auto problem = arg::check_arguments(spec(c.command), Json::parse(c.args));
  if (c.problem_key == nullptr) {
    EXPECT_FALSE(problem.has_value()) << *problem;
    return;
  }
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find(c.problem_key), std::string::npos) << *problem;
  EXPECT_NE(problem->find(c.command), std::string::npos) << *problem;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentCheck,
    ::testing::Values(
        ArgCase{"audio_without_meeting_id", "save_meeting_audio_local", R"({"track":"mic","bodyBase64":""})",
                "meetingId"},
        ArgCase{"audio_with_empty_meeting_id", "save_meeting_audio_local",
                R"({"meetingId":"","track":"","bodyBase64":""})", nullptr},
        ArgCase{"audio_meeting_id_number", "save_meeting_audio_local",
                R"({"meetingId":5,"track":"mic","bodyBase64":""})", "meetingId"},
        ArgCase{"audio_window", "read_meeting_audio_window",
                R"({"meetingId":"m","track":"mic","startMs":0,"lengthMs":5000})", nullptr},
        ArgCase{"audio_window_negative_start", "read_meeting_audio_window",
                R"({"meetingId":"m","track":"mic","startMs":-1,"lengthMs":10})", "startMs"},
        ArgCase{"audio_window_length_as_text", "read_meeting_audio_window",
                R"({"meetingId":"m","track":"mic","startMs":0,"lengthMs":"10"})", "lengthMs"},
        ArgCase{"audio_window_without_track", "read_meeting_audio_window",
                R"({"meetingId":"m","startMs":0,"lengthMs":10})", "track"},
        ArgCase{"system_capture_without_arguments", "start_system_audio_capture", R"({})", nullptr},
        ArgCase{"system_capture_nulls", "start_system_audio_capture",
                R"({"outputDeviceId":null,"captureGeneration":null})", nullptr},
        ArgCase{"system_capture_negative_generation", "start_system_audio_capture", R"({"captureGeneration":-1})",
                "captureGeneration"},
        ArgCase{"system_capture_device_number", "start_system_audio_capture", R"({"outputDeviceId":3})",
                "outputDeviceId"},
        ArgCase{"batch_with_file_name", "export_local_notes_batch", R"({"notes":[{"file_name":"a","markdown":"b"}]})",
                nullptr},
        ArgCase{"batch_with_camel_case_key", "export_local_notes_batch",
                R"({"notes":[{"fileName":"a","markdown":"b"}]})", "notes"},
        ArgCase{"batch_markdown_not_text", "export_local_notes_batch", R"({"notes":[{"file_name":"a","markdown":1}]})",
                "notes"},
        ArgCase{"request_minimal", "kestova_api_request", R"({"request":{"url":"x"}})", nullptr},
        ArgCase{"request_full", "kestova_api_request",
                R"({"request":{"url":"x","method":"post","body":null,"headers":{"a":"b"},"timeoutSecs":30}})", nullptr},
        ArgCase{"request_negative_timeout", "kestova_api_request", R"({"request":{"url":"x","timeoutSecs":-1}})",
                "request"},
        ArgCase{"request_fractional_timeout", "kestova_api_request", R"({"request":{"url":"x","timeoutSecs":2.5}})",
                "request"},
        ArgCase{"request_without_url", "kestova_api_request", R"({"request":{"method":"GET"}})", "request"},
        ArgCase{"request_null_method", "kestova_api_request", R"({"request":{"url":"x","method":null}})", "request"},
        ArgCase{"request_null_headers", "kestova_api_request", R"({"request":{"url":"x","headers":null}})", "request"},
        ArgCase{"unknown_keys_ignored", "capture_trace_log", R"({"line":"x","extra":[1,2]})", nullptr},
        ArgCase{"recording_flag_as_text", "set_desktop_recording_active", R"({"active":"true"})", "active"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CommandTable, HasEveryCommandOnceWithNamesOfSeventeenToThirtySevenCharacters) {
  auto specs = command_specs();
  std::vector<std::string_view> names;
  for (const CommandSpec& s : specs) {
    EXPECT_GE(s.name.size(), 17u) << s.name;
    EXPECT_LE(s.name.size(), 37u) << s.name;
    names.push_back(s.name);
  }
  // Sorting brings equal names next to each other, which adjacent_find needs to see a duplicate.
  std::ranges::sort(names);
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

TEST(CommandTable, TaskCommandsAreExactlyTheWaitingOnes) {
  std::vector<std::string_view> tasks;
  for (const CommandSpec& s : command_specs()) {
    if (s.mode == RunMode::Task) tasks.push_back(s.name);
  }
  std::ranges::sort(tasks);
  EXPECT_EQ(tasks, (std::vector<std::string_view>{"fetch_calendar_feed", "google_oauth_begin", "google_oauth_complete",
                                                  "kestova_api_request", "microsoft_oauth_capture_token",
                                                  "oauth_loopback_capture_code", "reset_microphone_permission",
                                                  "wechat_oauth_capture_code"}));
}

}  // namespace
}  // namespace kestova
