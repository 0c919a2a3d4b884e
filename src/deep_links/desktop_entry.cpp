#include "deep_links/desktop_entry.h"

#include <algorithm>

#include "deep_links/desktop_entry_template.h"

namespace kestova::deep_links {
namespace {

// A value of type string: backslashes are escaped.
std::string string_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The program as the first word of an Exec line. A path with a reserved character is quoted,
// escaping what quoting does not cover; a plain path stays bare, as simple launchers (xdg-open
// without a desktop) read the first word literally. '%' is doubled so it is no field code.
std::string exec_program(std::string_view path) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quoted = path.find_first_of(kReserved) != std::string_view::npos;
  std::string word = quoted ? "\"" : "";
  for (char c : path) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) word += '\\';
    if (c == '%') word += '%';
    word += c;
  }
  if (quoted) word += '"';
  return string_value(word);
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::expected<std::string, std::string> desktop_entry_for(const std::filesystem::path& executable) {
  const std::string path = executable.string();
  if (path.empty()) return std::unexpected(std::string("The program's own path is unknown"));
  if (std::ranges::any_of(path, [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    return std::unexpected("A desktop entry cannot name the program at " + path);
  }
  std::string entry(kDesktopEntryTemplate);
  replace_all(entry, "@KESTOVA_DESKTOP_EXEC@", exec_program(path));
  replace_all(entry, "@KESTOVA_DESKTOP_TRYEXEC@", string_value(path));
  return entry;
}

}  // namespace kestova::deep_links
