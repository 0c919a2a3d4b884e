#pragma once
#include <expected>
#include <string>

namespace kestova::diagnostics {

// Opens the capture trace log under the application log folder.
std::expected<void, std::string> init_capture_trace_log();

}  // namespace kestova::diagnostics
