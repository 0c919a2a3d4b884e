#include "diagnostics/redaction.h"

#include <array>
#include <cstddef>
#include <optional>

#include "common/ascii.h"

namespace kestova::diagnostics {
namespace {

constexpr std::array<std::string_view, 3> kKeys = {"access_token", "refresh_token", "id_token"};
constexpr std::string_view kRedacted = "REDACTED";
constexpr std::size_t kNoMatch = std::string_view::npos;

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

// A `key: value` value also ends where a list or a record goes on.
bool ends_plain_value(char c) { return ends_query_value(c) || c == ',' || c == ';' || c == '}' || c == ']'; }

// The characters of a bearer credential (token68).
bool is_credential_char(char c) {
  return ascii::is_alnum(c) || std::string_view("-._~+/=").find(c) != std::string_view::npos;
}

// Where the authority of a URL ends, starting after its "://".
bool ends_authority(char c) {
  return c == '/' || c == '?' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' ||
         static_cast<unsigned char>(c) <= ' ';
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t skip_json_space(std::string_view text, std::size_t at) {
  while (at < text.size() && is_json_space(text[at])) ++at;
  return at;
}

std::size_t skip_until(std::string_view text, std::size_t at, bool (*ends)(char)) {
  while (at < text.size() && !ends(text[at])) ++at;
  return at;
}

// Where the query-string form starting after the key at `at` ends, or kNoMatch.
std::size_t match_query_form(std::string_view text, std::size_t at) {
  if (at < text.size() && text[at] == '=') {
    ++at;
  } else if (ascii::starts_with_ignoring_case(text.substr(at), "%3d")) {
    at += 3;
  } else {
    return kNoMatch;
  }
  return skip_until(text, at, ends_query_value);
}

// Where the JSON form starting after the key at `at` ends (after the string's closing quote,
// or the end of the text), or kNoMatch.
std::size_t match_json_form(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '"') return kNoMatch;
  at = skip_json_space(text, at + 1);
  if (at >= text.size() || text[at] != ':') return kNoMatch;
  at = skip_json_space(text, at + 1);
  if (at >= text.size() || text[at] != '"') return kNoMatch;
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      return at + 1;
    }
  }
  return text.size();
}

// A value whose separator is kept as written: the separator's end and the value's end.
struct KeptSeparator {
  std::size_t value_start;
  std::size_t value_end;
};

// JSON inside a JSON string: key\" : \"VALUE\" (the value ends at the next backslash or quote).
std::optional<KeptSeparator> match_escaped_json_form(std::string_view text, std::size_t at) {
  if (!text.substr(at).starts_with("\\\"")) return std::nullopt;
  at = skip_json_space(text, at + 2);
  if (at >= text.size() || text[at] != ':') return std::nullopt;
  at = skip_json_space(text, at + 1);
  if (!text.substr(at).starts_with("\\\"")) return std::nullopt;
  const std::size_t start = at + 2;
  std::size_t end = start;
  while (end < text.size() && text[end] != '\\' && text[end] != '"') ++end;
  return KeptSeparator{start, end};
}

// key: VALUE, key = VALUE (white space around the sign), key and value possibly in single
// quotes, the value also in double quotes.
std::optional<KeptSeparator> match_plain_form(std::string_view text, std::size_t at) {
  if (at < text.size() && text[at] == '\'') ++at;
  at = skip_json_space(text, at);
  if (at >= text.size() || (text[at] != ':' && text[at] != '=')) return std::nullopt;
  at = skip_json_space(text, at + 1);
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) ++at;
  const std::size_t end = skip_until(text, at, ends_plain_value);
  if (end == at) return std::nullopt;
  return KeptSeparator{at, end};
}

// "Bearer" (any case, as a word) with its white space, and where its credential ends.
std::optional<KeptSeparator> match_bearer(std::string_view text, std::size_t at, const std::string& out) {
  constexpr std::string_view kScheme = "bearer";
  if (!ascii::starts_with_ignoring_case(text.substr(at), kScheme)) return std::nullopt;
  if (!out.empty() && (ascii::is_alnum(out.back()) || out.back() == '_')) return std::nullopt;
  std::size_t start = at + kScheme.size();
  if (start >= text.size() || (text[start] != ' ' && text[start] != '\t')) return std::nullopt;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  std::size_t end = start;
  while (end < text.size() && is_credential_char(text[end])) ++end;
  if (end == start) return std::nullopt;
  return KeptSeparator{start, end};
}

// The user-info of a URL whose "://" is at `at`: where it ends (after its last '@').
std::optional<std::size_t> match_user_info(std::string_view text, std::size_t at) {
  if (!text.substr(at).starts_with("://")) return std::nullopt;
  const std::size_t start = at + 3;
  const std::size_t end = skip_until(text, start, ends_authority);
  const std::size_t last_at = text.substr(start, end - start).rfind('@');
  if (last_at == std::string_view::npos) return std::nullopt;
  return start + last_at + 1;
}

std::string_view key_at(std::string_view text, std::size_t at) {
  for (std::string_view key : kKeys) {
    if (ascii::starts_with_ignoring_case(text.substr(at), key)) return key;
  }
  return {};
}

// Token values and bearer credentials.
std::string redact_credentials(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  const auto keep_separator = [&](std::size_t from, const KeptSeparator& match) {
    out.append(text.substr(from, match.value_start - from));
    out += kRedacted;
    at = match.value_end;
  };
  while (at < text.size()) {
    if (auto bearer = match_bearer(text, at, out)) {
      keep_separator(at, *bearer);
      continue;
    }
    const std::string_view key = key_at(text, at);
    if (key.empty()) {
      out += text[at++];
      continue;
    }
    const std::size_t after_key = at + key.size();
    if (const std::size_t end = match_query_form(text, after_key); end != kNoMatch) {
      out += key;
      out += "=REDACTED";
      at = end;
    } else if (const std::size_t json_end = match_json_form(text, after_key); json_end != kNoMatch) {
      out += key;
      out += R"(":"REDACTED")";
      at = json_end;
    } else if (auto escaped = match_escaped_json_form(text, after_key)) {
      keep_separator(at, *escaped);
    } else if (auto plain = match_plain_form(text, after_key)) {
      keep_separator(at, *plain);
    } else {
      // No key can begin again inside a key, so the scan may go on after it.
      out.append(text.substr(at, key.size()));
      at = after_key;
    }
  }
  return out;
}

std::string strip_user_info(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (auto user_info_end = match_user_info(text, at)) {
      out += "://";
      at = *user_info_end;
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace

// The user-info goes after the values: where a URL's authority ends can depend on a value
// inside it, and only text that is redacted already gives the same answer twice.
std::string redact_access_tokens(std::string_view text) { return strip_user_info(redact_credentials(text)); }

}  // namespace kestova::diagnostics
