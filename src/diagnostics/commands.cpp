#include "diagnostics/commands.h"

#include <vector>

#include "common/base64.h"
#include "diagnostics/capture_trace_log.h"
#include "diagnostics/meeting_audio.h"
#include "diagnostics/note_export.h"
#include "diagnostics/recording_wav.h"

namespace kestova::diagnostics {
namespace {

// There is no fallback value, and the handlers make no check of their own for a missing or
// non-text argument.
std::string arg_text(const CommandCall& call, const char* key) { return call.args.at(key).get<std::string>(); }

// The error text passes through unchanged, so the prefixes set deeper down are what the caller of
// the command sees.
CommandOutcome path_outcome(const std::expected<std::filesystem::path, std::string>& path) {
  if (!path) return std::unexpected(path.error());
  return Json(path->string());
}

}  // namespace

void bind_commands(CommandRegistry& registry) {
  registry.bind("capture_trace_log", [](const CommandCall& call) -> CommandOutcome {
    capture_trace_log().write(arg_text(call, "line"));
    return Json();
  });
  registry.bind("get_capture_trace_log_path",
                [](const CommandCall&) { return path_outcome(capture_trace_log().path()); });
  registry.bind("export_capture_trace_log",
                [](const CommandCall&) { return path_outcome(capture_trace_log().export_to_downloads()); });

  registry.bind("save_meeting_audio_local", [](const CommandCall& call) -> CommandOutcome {
    auto saved = save_meeting_audio(arg_text(call, "meetingId"), arg_text(call, "track"), arg_text(call, "bodyBase64"));
    if (!saved) return std::unexpected(saved.error());
    return Json{{"path", saved->path.string()}, {"sizeBytes", saved->size_bytes}, {"startSample", saved->start_sample}};
  });
  registry.bind("read_meeting_audio_window", [](const CommandCall& call) -> CommandOutcome {
    auto window = read_meeting_audio_window(arg_text(call, "meetingId"), arg_text(call, "track"),
                                            call.args.at("startMs").get<std::uint64_t>(),
                                            call.args.at("lengthMs").get<std::uint64_t>());
    if (!window) return std::unexpected(window.error());
    return Json{{"pcmBase64", encode_base64(window->pcm)},
                {"sampleRate", kRecordingSampleRate},
                {"startMs", window->start_ms},
                {"samples", window->samples},
                {"trackMs", window->track_ms},
                {"damaged", window->damaged}};
  });
  registry.bind("get_meeting_recordings_dir",
                [](const CommandCall&) { return path_outcome(meeting_recordings_dir()); });
  registry.bind("export_note_markdown", [](const CommandCall& call) {
    return path_outcome(export_note_markdown(arg_text(call, "fileName"), arg_text(call, "markdown")));
  });
  registry.bind("export_local_notes_batch", [](const CommandCall& call) {
    std::vector<NoteMarkdownExport> notes;
    for (const Json& record : call.args.at("notes")) {
      notes.push_back({record.at("file_name").get<std::string>(), record.at("markdown").get<std::string>()});
    }
    return path_outcome(export_local_notes_batch(notes));
  });
}

}  // namespace kestova::diagnostics
