/*
 * Rewrites a mimeapps.list text in one pass over its lines. Inside the defaults group the first
 * entry for the type is replaced and later ones are dropped, while the same type in other groups
 * passes through. The pass also remembers where an entry would belong, which is used only if none
 * was found; without a defaults group, a new one is appended at the end.
 */
#include "deep_links/mime_apps.h"

#include <vector>

namespace kestova::deep_links {
namespace {

constexpr std::string_view kDefaultsGroup = "[Default Applications]";

std::string_view trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final line feed adds no empty line: "a\nb\n" gives two lines.
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

bool is_entry_for(std::string_view line, std::string_view key) {
  line = trimmed(line);
  if (!line.starts_with(key)) return false;
  // The '=' must come next, white space aside, so a longer type that begins with the key does not
  // match.
  return trimmed(line.substr(key.size())).starts_with('=');
}

}  // namespace

std::string with_default_application(std::string_view list, std::string_view mime_type, std::string_view desktop_file) {
  const std::string entry = std::string(mime_type) + "=" + std::string(desktop_file) + ";";
  std::vector<std::string> out;
  bool in_defaults = false;
  bool written = false;
  // Where the entry goes when the group lacks it: after the group's last entry.
  std::size_t insert_at = 0;
  for (std::string_view line : lines_of(list)) {
    const std::string_view content = trimmed(line);
    if (content.starts_with('[')) {
      in_defaults = content == kDefaultsGroup;
      // Points just past the header that is pushed below. It is therefore at least 1, which leaves
      // 0 to mean that no group was seen.
      if (in_defaults && !written) insert_at = out.size() + 1;
    } else if (in_defaults && is_entry_for(line, mime_type)) {
      if (written) continue;
      out.push_back(entry);
      written = true;
      continue;
    }
    out.emplace_back(line);
    // Blank lines do not move the mark, so a new entry lands before the gap that parts this group
    // from the next.
    if (in_defaults && !written && !content.empty()) insert_at = out.size();
  }
  if (!written && insert_at > 0) {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insert_at), entry);
  } else if (!written) {
    if (!out.empty() && !trimmed(out.back()).empty()) out.emplace_back();
    out.emplace_back(kDefaultsGroup);
    out.push_back(entry);
  }
  std::string text;
  // The last line gets a line feed even if it had none before.
  for (const std::string& line : out) text += line + "\n";
  return text;
}

}  // namespace kestova::deep_links
