#include "kestova_api/request_log.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/ascii.h"
#include "common/unicode_text.h"
#include "diagnostics/redaction.h"
#include "lib/text.h"

namespace kestova::kestova_api::request_log {
namespace {

constexpr std::size_t kPreviewChars = 500;
// Runs starting with "eyJ" of at least this many bytes are taken for tokens.
constexpr std::size_t kTokenRunBytes = 41;

// The URL without its query; from the first "/" after the host when there is one, else whole.
std::string_view log_path(std::string_view url) {
  const std::string_view rest = url.substr(0, url.find('?'));
  if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
    const std::string_view after = rest.substr(scheme_end + 3);
    if (const auto slash = after.find('/'); slash != std::string_view::npos) return after.substr(slash);
  }
  return rest;
}

// Sign-in and token traffic: its bodies carry passwords and tokens.
bool body_hidden(std::string_view url) {
  const std::string lower = ascii::lower(url);
  constexpr std::array<std::string_view, 5> kMarkers = {"/auth", "/login", "/oauth", "/token", "password"};
  return std::ranges::any_of(kMarkers, [&lower](std::string_view m) { return lower.find(m) != std::string::npos; });
}

bool ends_token_run(char32_t c) { return unicode::is_white_space(c) || c == '"' || c == '\'' || c == ',' || c == '}'; }

std::string redact_token_runs(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  for (auto start = text.find("eyJ"); start != std::string_view::npos; start = text.find("eyJ", pos)) {
    out.append(text.substr(pos, start - pos));
    std::size_t end = start;
    while (end < text.size()) {
      const unicode::Decoded step = unicode::decode_at(text, end);
      if (step.valid && ends_token_run(step.code_point)) break;
      end += step.length;
    }
    const std::string_view run = text.substr(start, end - start);
    out.append(run.size() >= kTokenRunBytes ? std::string_view("[redacted]") : run);
    pos = end;
  }
  out.append(text.substr(pos));
  return out;
}

// At most kPreviewChars characters of valid UTF-8 text, then a notice with the whole count.
std::string bounded_preview(std::string_view body) {
  std::size_t characters = 0;
  std::size_t cut = body.size();
  for (std::size_t at = 0; at < body.size(); at += unicode::decode_at(body, at).length) {
    if (characters == kPreviewChars) cut = at;
    ++characters;
  }
  if (characters <= kPreviewChars) return std::string(body);
  return text::concat(body.substr(0, cut), "…(已截断，共", characters, "字)");
}

// The debug setting that asks for body previews.
bool bodies_requested() {
  const char* setting = std::getenv("KESTOVA_API_LOG_BODIES");
  return setting != nullptr && std::string_view(setting) == "1";
}

std::string body_preview(std::string_view body) {
  std::string preview = redact_token_runs(bounded_preview(body));
  if (unicode::trim_white_space(preview).empty()) return "(空)";
  return preview;
}

}  // namespace

std::string request_line(std::string_view method, std::string_view url, std::string_view outcome) {
  return diagnostics::redact_access_tokens(text::concat("[api] ", method, ' ', log_path(url), " 返回结果是 ", outcome));
}

std::string response_outcome(std::string_view url, long status, std::string_view body) {
  if (!bodies_requested()) return text::concat("status=", status, " size=", body.size());
  if (body_hidden(url)) return text::concat("status=", status, " (正文已省略)");
  return text::concat("status=", status, ' ', body_preview(body));
}

}  // namespace kestova::kestova_api::request_log
