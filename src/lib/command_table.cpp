#include "lib/command_table.h"

#include "lib/text.h"
#include <stdexcept>

#include "lib/arg_types.h"

namespace kestova {
namespace {

constexpr RunMode I = RunMode::Inline;
constexpr RunMode T = RunMode::Task;

const std::vector<CommandSpec>& table() {
  using namespace arg;
  static const std::vector<CommandSpec> specs = {
      {"start_microphone_capture", {}, I, "allow-start-microphone-capture"},
      {"stop_microphone_capture", {}, I, "allow-stop-microphone-capture"},
      {"start_system_audio_capture",
       {{"outputDeviceId", kString, true}, {"captureGeneration", kUnsignedInteger, true}},
       I,
       "allow-start-system-audio-capture"},
      {"stop_system_audio_capture", {}, I, "allow-stop-system-audio-capture"},
      {"list_audio_devices", {}, I, "allow-list-audio-devices"},
      {"get_default_audio_devices", {}, I, "allow-get-default-audio-devices"},
      {"request_speech_recognition_permission", {}, I, "allow-request-speech-recognition-permission"},
      {"query_speech_recognition_status", {}, I, "allow-query-speech-recognition-status"},
      {"open_microphone_settings", {}, I, "allow-open-microphone-settings"},
      {"open_screen_capture_settings", {}, I, "allow-open-screen-capture-settings"},
      {"open_sound_settings", {}, I, "allow-open-sound-settings"},
      {"open_speech_recognition_settings", {}, I, "allow-open-speech-settings"},
      {"reset_microphone_permission", {}, T, "allow-reset-microphone-permission"},
      {"set_desktop_recording_active", {{"active", kBoolean}}, I, "allow-set-desktop-recording-active"},
      {"background_main_window_command", {}, I, "allow-background-main-window"},
      {"restore_main_window_command", {}, I, "allow-restore-main-window"},
      {"hide_recording_float_command", {}, I, "allow-hide-recording-float"},
      {"quit_app_completely", {}, I, "allow-quit-app-completely"},
      {"capture_trace_log", {{"line", kString}}, I, "allow-capture-trace-log"},
      {"get_capture_trace_log_path", {}, I, "allow-capture-trace-log"},
      {"export_capture_trace_log", {}, I, "allow-capture-trace-log"},
      {"export_note_markdown", {{"fileName", kString}, {"markdown", kString}}, I, "allow-note-export"},
      {"export_local_notes_batch", {{"notes", kNoteExportRecords}}, I, "allow-note-export"},
      {"save_meeting_audio_local",
       {{"meetingId", kString}, {"track", kString}, {"bodyBase64", kString}},
       I,
       "allow-save-meeting-audio-local"},
      {"get_meeting_recordings_dir", {}, I, "allow-get-meeting-recordings-dir"},
      {"kestova_api_request", {{"request", kApiRequest}}, T, "allow-kestova-api-request"},
      {"upload_cos_object",
       {{"objectKey", kString}, {"contentType", kString}, {"bodyBase64", kString}},
       I,
       "allow-upload-cos-object"},
      {"oauth_loopback_capture_code",
       {{"authUrl", kString}, {"redirectUri", kString}, {"state", kString}},
       T,
       "allow-microsoft-oauth-sign-in"},
      {"google_oauth_begin", {{"apiBase", kString}}, I, "allow-google-oauth-sign-in"},
      {"google_oauth_reopen", {}, I, "allow-google-oauth-sign-in"},
      {"google_oauth_cancel", {}, I, "allow-google-oauth-sign-in"},
      {"google_oauth_complete", {}, I, "allow-google-oauth-sign-in"},
      {"microsoft_oauth_capture_token",
       {{"authUrl", kString}, {"expectedCallbackOrigin", kString}},
       T,
       "allow-microsoft-oauth-sign-in"},
      {"wechat_oauth_capture_code",
       {{"authUrl", kString}, {"redirectUri", kString}, {"state", kString}},
       T,
       "allow-wechat-oauth-sign-in"},
  };
  return specs;
}

}  // namespace

std::span<const CommandSpec> command_specs() { return table(); }

CommandRegistry::CommandRegistry() {
  for (const CommandSpec& spec : table()) {
    std::string name(spec.name);
    entries_.emplace(name, Entry{&spec, [name](const CommandCall&) -> CommandOutcome {
                                   return std::unexpected(text::concat("Not available yet: ", name));
                                 }});
  }
}

void CommandRegistry::bind(std::string_view name, CommandBody body) {
  auto it = entries_.find(name);
  if (it == entries_.end()) throw std::logic_error(text::concat("no command named ", name));
  it->second.body = std::move(body);
}

const CommandRegistry::Entry* CommandRegistry::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace kestova
