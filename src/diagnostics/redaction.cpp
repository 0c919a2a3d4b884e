#include "diagnostics/redaction.h"

#include <cstddef>

#include "common/ascii.h"

namespace kestova::diagnostics {
namespace {

constexpr std::string_view kKey = "access_token";

bool ends_query_value(char c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '"':
    case '&':
    case '\'':
    case '<':
    case '>':
    case '\\':
      return true;
    default:
      return false;
  }
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t skip_json_space(std::string_view text, std::size_t at) {
  while (at < text.size() && is_json_space(text[at])) ++at;
  return at;
}

// Where the query-string form starting after the key at `at` ends, or npos when it is not one.
std::size_t match_query_form(std::string_view text, std::size_t at) {
  if (at < text.size() && text[at] == '=') {
    ++at;
  } else if (ascii::starts_with_ignoring_case(text.substr(at), "%3d")) {
    at += 3;
  } else {
    return std::string_view::npos;
  }
  while (at < text.size() && !ends_query_value(text[at])) ++at;
  return at;
}

// Where the JSON form starting after the key at `at` ends (after the string's closing quote,
// or the end of the text), or npos when it is not one.
std::size_t match_json_form(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '"') return std::string_view::npos;
  at = skip_json_space(text, at + 1);
  if (at >= text.size() || text[at] != ':') return std::string_view::npos;
  at = skip_json_space(text, at + 1);
  if (at >= text.size() || text[at] != '"') return std::string_view::npos;
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      return at + 1;
    }
  }
  return text.size();
}

}  // namespace

std::string redact_access_tokens(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (!ascii::starts_with_ignoring_case(text.substr(at), kKey)) {
      out += text[at++];
      continue;
    }
    const std::size_t after_key = at + kKey.size();
    if (const std::size_t end = match_query_form(text, after_key); end != std::string_view::npos) {
      out += "access_token=REDACTED";
      at = end;
    } else if (const std::size_t json_end = match_json_form(text, after_key); json_end != std::string_view::npos) {
      out += R"(access_token":"REDACTED")";
      at = json_end;
    } else {
      // The key cannot begin again inside itself, so the scan may go on after it.
      out.append(text.substr(at, kKey.size()));
      at = after_key;
    }
  }
  return out;
}

}  // namespace kestova::diagnostics
