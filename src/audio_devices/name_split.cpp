/*
 * Splits a display name such as "label (detail)" at its last " (", and keeps the name whole when
 * either part would be blank or both say the same.
 */
#include "audio_devices/name_split.h"

#include "common/ascii.h"
#include "common/unicode_text.h"

namespace kestova::audio_devices {

std::optional<SplitName> split_name(std::string_view name) {
  using unicode::trim_white_space;
  const std::string_view whole = trim_white_space(name);
  if (whole.empty()) return std::nullopt;
  const std::size_t open = whole.rfind(" (");
  // "Mic (USB Audio)" has 15 characters and `open` is 3, so the detail is the 9 characters from
  // index 5. "Mic ()" fails the last test, 5 < 5, and stays whole.
  if (open != std::string_view::npos && whole.ends_with(')') && open + 2 < whole.size() - 1) {
    const std::string_view label = trim_white_space(whole.substr(0, open));
    const std::string_view detail = trim_white_space(whole.substr(open + 2, whole.size() - 1 - (open + 2)));
    if (!label.empty() && !detail.empty() && !ascii::equals_ignoring_case(label, detail)) {
      return SplitName{std::string(label), std::string(detail)};
    }
  }
  return SplitName{std::string(whole), std::nullopt};
}

}  // namespace kestova::audio_devices
