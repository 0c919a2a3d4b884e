#pragma once
// Diagnostic lines of this module ("[api]", "[enhance]", "[cos]") go to standard error only,
// never to the capture trace log.
#include <string_view>

namespace kestova::kestova_api {

// Writes `line` and a line break in one call, so lines of concurrent requests do not
// interleave. Cannot fail.
void write_diagnostic_line(std::string_view line);

}  // namespace kestova::kestova_api
