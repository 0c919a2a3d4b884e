#include "diagnostics/capture_trace_log.h"

namespace kestova::diagnostics {

// The log arrives with the diagnostics module; until then start-up runs without it.
std::expected<void, std::string> init_capture_trace_log() { return {}; }

}  // namespace kestova::diagnostics
