/*
 * Turns dotenv text into key and value pairs and adds the new ones to the process environment.
 * Each line is trimmed, split at its first '=' and kept only if both key and value are well
 * formed, so one bad line does not spoil the rest. The entries own their strings and keep file
 * order, duplicates included.
 */
#include "lib/dotenv.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kestova::dotenv {
namespace {

bool valid_key(std::string_view key) {
  if (key.empty() || std::isdigit(static_cast<unsigned char>(key.front()))) return false;
  for (char c : key) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string unescape_double_quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char next = s[++i];
      switch (next) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        default:
          out += next;
          break;
      }
    } else {
      out += s[i];
    }
  }
  return out;
}

// Returns false when the value is malformed (an opening quote without its closing one).
bool parse_value(std::string_view raw, std::string& value) {
  raw = trim(raw);
  if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
    const char quote = raw.front();
    // In double quotes a backslash skips the next character too, so "a\"b" ends at its last quote,
    // not the escaped one. That skip may carry `end` past the text, hence >= below. Text after the
    // closing quote is ignored.
    std::size_t end = 1;
    while (end < raw.size() && raw[end] != quote) end += (quote == '"' && raw[end] == '\\') ? 2 : 1;
    if (end >= raw.size()) return false;
    std::string_view inner = raw.substr(1, end - 1);
    value = quote == '"' ? unescape_double_quoted(inner) : std::string(inner);
    return true;
  }
  // The space is part of the marker: a#b #c yields a#b.
  if (auto hash = raw.find(" #"); hash != std::string_view::npos) raw = raw.substr(0, hash);
  value = std::string(trim(raw));
  return true;
}

}  // namespace

Entries parse(std::string_view text) {
  Entries entries;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = trim(text.substr(pos, eol - pos));
    // Without a final newline this becomes size + 1, which ends the loop.
    pos = eol + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("export ")) line = trim(line.substr(7));
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq));
    std::string value;
    if (!valid_key(key) || !parse_value(line.substr(eq + 1), value)) continue;
    entries.emplace_back(std::string(key), std::move(value));
  }
  return entries;
}

std::size_t load_into_environment(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::size_t added = 0;
  for (const auto& [key, value] : parse(buffer.str())) {
    // A variable set to an empty string also counts as set. For a key repeated in the file the
    // first line wins, since the second finds it already there.
    if (std::getenv(key.c_str()) != nullptr) continue;
    if (::setenv(key.c_str(), value.c_str(), 0) == 0) ++added;
  }
  return added;
}

}  // namespace kestova::dotenv
