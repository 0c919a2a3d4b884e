#include "lib/command_table.h"

#include <stdexcept>
#include "lib/text.h"

#include "lib/arg_types.h"

namespace kestova {
namespace {

// Short names for the mode column of the table below.
constexpr RunMode I = RunMode::Inline;
constexpr RunMode T = RunMode::Task;

const std::vector<CommandSpec>& table() {
  using namespace arg;
  static const std::vector<CommandSpec> specs = {
      {"start_microphone_capture", {}, I},
      {"stop_microphone_capture", {}, I},
      {"start_system_audio_capture",
       {{"outputDeviceId", kString, true}, {"captureGeneration", kUnsignedInteger, true}},
       I},
      {"stop_system_audio_capture", {}, I},
      {"list_audio_devices", {}, I},
      {"get_default_audio_devices", {}, I},
      {"request_speech_recognition_permission", {}, I},
      {"query_speech_recognition_status", {}, I},
      {"open_microphone_settings", {}, I},
      {"open_screen_capture_settings", {}, I},
      {"open_sound_settings", {}, I},
      {"open_speech_recognition_settings", {}, I},
      {"reset_microphone_permission", {}, T},
      {"set_desktop_recording_active", {{"active", kBoolean}}, I},
      {"background_main_window_command", {}, I},
      {"restore_main_window_command", {}, I},
      {"hide_recording_float_command", {}, I},
      {"quit_app_completely", {}, I},
      {"show_offer_notification",
       {{"title", kString}, {"body", kString}, {"acceptLabel", kString}, {"dismissLabel", kString}},
       I},
      {"capture_trace_log", {{"line", kString}}, I},
      {"get_capture_trace_log_path", {}, I},
      {"export_capture_trace_log", {}, I},
      {"export_note_markdown", {{"fileName", kString}, {"markdown", kString}}, I},
      {"export_local_notes_batch", {{"notes", kNoteExportRecords}}, I},
      {"save_meeting_audio_local", {{"meetingId", kString}, {"track", kString}, {"bodyBase64", kString}}, I},
      {"read_meeting_audio_window",
       {{"meetingId", kString}, {"track", kString}, {"startMs", kUnsignedInteger}, {"lengthMs", kUnsignedInteger}},
       I},
      {"get_meeting_recordings_dir", {}, I},
      {"kestova_api_request", {{"request", kApiRequest}}, T},
      {"upload_cos_object", {{"objectKey", kString}, {"contentType", kString}, {"bodyBase64", kString}}, I},
      {"oauth_loopback_capture_code", {{"authUrl", kString}, {"redirectUri", kString}, {"state", kString}}, T},
      {"google_oauth_begin", {{"apiBase", kString}}, T},
      {"google_oauth_reopen", {}, I},
      {"google_oauth_cancel", {}, I},
      {"google_oauth_complete", {}, T},
      {"microsoft_oauth_capture_token",
       {{"authUrl", kString}, {"expectedCallbackOrigin", kString}, {"expectedCallbackUrl", kString, true}},
       T},
      {"wechat_oauth_capture_code", {{"authUrl", kString}, {"redirectUri", kString}, {"state", kString}}, T},
      {"fetch_calendar_feed", {{"address", kString}}, T},
  };
  return specs;
}

}  // namespace

std::span<const CommandSpec> command_specs() { return table(); }

CommandRegistry::CommandRegistry() {
  for (const CommandSpec& spec : table()) {
    std::string name(spec.name);
    // The lambda owns its copy of the name. Until bind replaces it, calling the command returns
    // this error instead of hitting an empty function.
    entries_.emplace(name, Entry{&spec, [name](const CommandCall&) -> CommandOutcome {
                                   return std::unexpected(text::concat("Not available yet: ", name));
                                 }});
  }
}

// A misspelt name fails at once here rather than leaving its placeholder in place unnoticed.
// Binding the same name again replaces the earlier body.
void CommandRegistry::bind(std::string_view name, CommandBody body) {
  auto it = entries_.find(name);
  if (it == entries_.end()) throw std::logic_error(text::concat("no command named ", name));
  it->second.body = std::move(body);
}

// Null means an unknown command. Otherwise the pointer refers to the registry's own entry, so it
// must not outlive the registry.
const CommandRegistry::Entry* CommandRegistry::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace kestova
