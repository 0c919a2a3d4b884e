#pragma once
// The file-name rule for exported notes, shared with the interface.
#include <string>
#include <string_view>

namespace kestova::diagnostics {

// A name that is safe in any folder: trimmed ("note" when empty), every '"', '*', '/', ':',
// '<', '>', '?', '\\', '|', control character below 32 and character 127–159 replaced by '-',
// runs of white space joined into one space, cut to 80 characters, trimmed again ("note" when
// empty), and ".md" appended unless it already ends so in any letter case. Ill-formed UTF-8
// counts as U+FFFD.
[[nodiscard]] std::string safe_file_name(std::string_view wished);

// The safe name without every trailing ".md", then every trailing ".MD".
[[nodiscard]] std::string_view file_name_stem(std::string_view safe_name);

}  // namespace kestova::diagnostics
