#include "lib/permission_manifest.h"

#include <algorithm>
#include <array>

#include "lib/identity.h"
#include "lib/window_table.h"

namespace kestova::manifest {
namespace {

constexpr std::string_view kBackground[] = {"background_main_window_command"};
constexpr std::string_view kTraceLog[] = {"capture_trace_log", "get_capture_trace_log_path",
                                          "export_capture_trace_log"};
constexpr std::string_view kDefaultDevices[] = {"get_default_audio_devices"};
constexpr std::string_view kRecordingsDir[] = {"get_meeting_recordings_dir"};
constexpr std::string_view kGoogle[] = {"google_oauth_begin", "google_oauth_reopen", "google_oauth_cancel",
                                        "google_oauth_complete"};
constexpr std::string_view kHideFloat[] = {"hide_recording_float_command"};
constexpr std::string_view kListDevices[] = {"list_audio_devices"};
constexpr std::string_view kMicrosoft[] = {"microsoft_oauth_capture_token", "oauth_loopback_capture_code"};
constexpr std::string_view kNoteExport[] = {"export_note_markdown", "export_local_notes_batch"};
constexpr std::string_view kMicSettings[] = {"open_microphone_settings"};
constexpr std::string_view kScreenSettings[] = {"open_screen_capture_settings"};
constexpr std::string_view kSoundSettings[] = {"open_sound_settings"};
constexpr std::string_view kSpeechSettings[] = {"open_speech_recognition_settings"};
constexpr std::string_view kApiRequest[] = {"kestova_api_request"};
constexpr std::string_view kQuerySpeech[] = {"query_speech_recognition_status"};
constexpr std::string_view kQuit[] = {"quit_app_completely"};
constexpr std::string_view kReadAudio[] = {"read_meeting_audio_window"};
constexpr std::string_view kRequestSpeech[] = {"request_speech_recognition_permission"};
constexpr std::string_view kResetMic[] = {"reset_microphone_permission"};
constexpr std::string_view kRestore[] = {"restore_main_window_command"};
constexpr std::string_view kSaveAudio[] = {"save_meeting_audio_local"};
constexpr std::string_view kRecordingActive[] = {"set_desktop_recording_active"};
constexpr std::string_view kStartMic[] = {"start_microphone_capture"};
constexpr std::string_view kStartSystem[] = {"start_system_audio_capture"};
constexpr std::string_view kStopMic[] = {"stop_microphone_capture"};
constexpr std::string_view kStopSystem[] = {"stop_system_audio_capture"};
constexpr std::string_view kCos[] = {"upload_cos_object"};
constexpr std::string_view kWeChat[] = {"wechat_oauth_capture_code"};
constexpr std::string_view kCalendar[] = {"fetch_calendar_feed"};
constexpr std::string_view kOfferNotification[] = {"show_offer_notification"};

constexpr std::array<PermissionSet, 30> kSets{{
    {"allow-background-main-window", kBackground},
    {"allow-capture-trace-log", kTraceLog},
    {"allow-fetch-calendar", kCalendar},
    {"allow-get-default-audio-devices", kDefaultDevices},
    {"allow-get-meeting-recordings-dir", kRecordingsDir},
    {"allow-google-oauth-sign-in", kGoogle},
    {"allow-hide-recording-float", kHideFloat},
    {"allow-list-audio-devices", kListDevices},
    {"allow-microsoft-oauth-sign-in", kMicrosoft},
    {"allow-note-export", kNoteExport},
    {"allow-open-microphone-settings", kMicSettings},
    {"allow-open-screen-capture-settings", kScreenSettings},
    {"allow-open-sound-settings", kSoundSettings},
    {"allow-open-speech-settings", kSpeechSettings},
    {"allow-kestova-api-request", kApiRequest},
    {"allow-query-speech-recognition-status", kQuerySpeech},
    {"allow-quit-app-completely", kQuit},
    {"allow-read-meeting-audio-window", kReadAudio},
    {"allow-request-speech-recognition-permission", kRequestSpeech},
    {"allow-reset-microphone-permission", kResetMic},
    {"allow-restore-main-window", kRestore},
    {"allow-save-meeting-audio-local", kSaveAudio},
    {"allow-set-desktop-recording-active", kRecordingActive},
    {"allow-show-offer-notification", kOfferNotification},
    {"allow-start-microphone-capture", kStartMic},
    {"allow-start-system-audio-capture", kStartSystem},
    {"allow-stop-microphone-capture", kStopMic},
    {"allow-stop-system-audio-capture", kStopSystem},
    {"allow-upload-cos-object", kCos},
    {"allow-wechat-oauth-sign-in", kWeChat},
}};

// Being listed here is not enough: a page from another origin shown in one of these windows still
// fails capability_applies.
constexpr std::string_view kCoveredWindows[] = {kMainWindow, kRecordingFloatWindow, kMicrosoftSignInWindow};

// The shell's default sets (read-only window and web-view queries, events, paths, app
// information, images, resources, menus, tray) plus the operations granted beyond them.
// Setting a window's size, always-on-top flag or decorations is deliberately absent.
constexpr std::string_view kOperations[] = {
    // window queries of the default set
    "window.title",
    "window.is_visible",
    "window.is_minimized",
    "window.is_maximized",
    "window.is_focused",
    "window.inner_size",
    "window.outer_position",
    "window.scale_factor",
    "window.current_monitor",
    // window operations granted beyond the defaults
    "window.create",
    "window.close",
    "window.hide",
    "window.show",
    "window.minimize",
    "window.unminimize",
    "window.toggle_maximize",
    "window.set_focus",
    "window.set_position",
    "window.set_background_color",
    "window.start_dragging",
    // web views
    "webview.create_webview",
    "webview.create_webview_window",
    "webview.set_background_color",
    "webview.close",
    // events between windows
    "event.emit",
    "event.listen",
    "event.unlisten",
    // resources of the default set (an update found by the updater is one)
    "resources.close",
    // deep links
    "deep_link.get_current",
    "deep_link.is_registered",
    "deep_link.register",
    "deep_link.unregister",
    // process
    "process.exit",
    "process.restart",
    // updater
    "updater.check",
    "updater.download",
    "updater.install",
    "updater.download_and_install",
    // opener
    "opener.open_url",
    "opener.reveal_item_in_dir",
};

// Matches the whole text, not a part of it, and is case-sensitive. It remembers only the latest
// '*', which is enough because an earlier one never needs to take more once a later one has been
// reached. For a*bc against abbc, the star first takes nothing, "bc" fails at the second b, the
// star then takes one b and the rest matches.
bool glob_match(std::string_view pattern, std::string_view text) {
  // '*' matches any run of characters (including none); everything else matches itself.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    // Tested before the literal comparison, so a '*' in the text cannot use up the pattern's star
    // as an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      // `mark` is where the text taken by the star currently ends; it starts empty.
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Mismatch after a star: let the star take one more character and retry the rest of the
      // pattern from there.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

constexpr std::string_view kUrlAllowList[] = {
    "x-apple.systempreferences:*",
    "ms-settings:*",
    "https://accounts.google.com/*",
    "https://open.weixin.qq.com/*",
    "https://*",
    "http://localhost:*",
    "http://127.0.0.1:*",
    // the opener's own defaults
    "mailto:*",
    "tel:*",
    "http://*",
};

}  // namespace

std::span<const PermissionSet> permission_sets() { return kSets; }

// Window label and origin must both match. The origin is compared as a whole string, so even a
// trailing slash makes it fail.
bool capability_applies(const Caller& caller) {
  const bool covered = std::ranges::find(kCoveredWindows, caller.window) != std::end(kCoveredWindows);
  return covered && caller.origin == identity::kAppOrigin;
}

// Says nothing about whether the command exists or has a body; the dispatcher looks that up
// separately.
bool command_granted(const Caller& caller, std::string_view command) {
  if (!capability_applies(caller)) return false;
  return std::ranges::any_of(
      kSets, [&](const PermissionSet& set) { return std::ranges::find(set.commands, command) != set.commands.end(); });
}

// Operations are matched as full names, without wildcards: "window.close" does not grant anything
// else under "window.".
bool operation_granted(const Caller& caller, std::string_view operation) {
  return capability_applies(caller) && std::ranges::find(kOperations, operation) != std::end(kOperations);
}

// Judges the address alone. Whether the caller may use the opener at all is a question for
// operation_granted.
bool url_allowed(std::string_view url) {
  return std::ranges::any_of(kUrlAllowList, [&](std::string_view pattern) { return glob_match(pattern, url); });
}

}  // namespace kestova::manifest
