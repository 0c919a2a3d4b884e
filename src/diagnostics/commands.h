#pragma once
#include "lib/command_table.h"

namespace kestova::diagnostics {

// The capture trace log commands (capture_trace_log, get_capture_trace_log_path,
// export_capture_trace_log) and the local files commands (save_meeting_audio_local,
// read_meeting_audio_window,
// get_meeting_recordings_dir, export_note_markdown, export_local_notes_batch).
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::diagnostics
