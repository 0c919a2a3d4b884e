#include "oauth_loopback/callback_request.h"

#include <algorithm>
#include <vector>

#include "common/ascii.h"
#include "common/constant_time.h"
#include "common/unicode_text.h"
#include "lib/text.h"

namespace kestova::oauth_loopback {
namespace {

// The first two white-space separated words of `line` (Unicode white space, as the browser's
// request line is decoded text).
std::vector<std::string_view> first_two_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  std::size_t offset = 0;
  // Stops once two words are complete, so the HTTP version is not examined: "GET /cb?code=1
  // HTTP/1.1" gives "GET" and "/cb?code=1".
  while (offset < line.size() && words.size() < 2) {
    const unicode::Decoded step = unicode::decode_at(line, offset);
    const bool space = step.valid && unicode::is_white_space(step.code_point);
    if (space && start != std::string_view::npos) {
      words.push_back(line.substr(start, offset - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = offset;
    }
    offset += step.length;
  }
  // A word that runs to the end of the line has no space after it to close it, so it is added
  // here.
  if (words.size() < 2 && start != std::string_view::npos) words.push_back(line.substr(start));
  return words;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::map<std::string, std::string, std::less<>> parse_query(std::string_view query) {
  std::map<std::string, std::string, std::less<>> values;
  while (true) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    const std::size_t eq = piece.find('=');
    // A piece without "=" is dropped: "a=1&b&c=2" yields a and c. The split is at the first "=",
    // so "x=a=b" gives x the value "a=b".
    if (eq != std::string_view::npos) {
      values.insert_or_assign(decode_query_component(piece.substr(0, eq)),
                              decode_query_component(piece.substr(eq + 1)));
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return values;
}

// Reads the header lines after the request line: "Host" values and whether "Origin" is there.
void read_headers(std::string_view text, CallbackRequest& request) {
  std::size_t line_start = text.find('\n');
  while (line_start != std::string_view::npos) {
    const std::size_t line_end = text.find('\n', line_start + 1);
    std::string_view line = text.substr(
        line_start + 1, line_end == std::string_view::npos ? std::string_view::npos : line_end - line_start - 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) return;
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = line.substr(0, colon);
      if (ascii::equals_ignoring_case(name, "host")) {
        request.hosts.emplace_back(unicode::trim_white_space(line.substr(colon + 1)));
      } else if (ascii::equals_ignoring_case(name, "origin")) {
        request.has_origin = true;
      }
    }
    line_start = line_end;
  }
}

CallbackVerdict failure(std::string text) {
  return {.kind = CallbackVerdict::Kind::failure, .failure_text = std::move(text)};
}

CallbackVerdict refused(std::string text) {
  return {.kind = CallbackVerdict::Kind::refused, .failure_text = std::move(text)};
}

bool expected_host(const CallbackRequest& request, const CallbackExpectations& expected) {
  return request.hosts.size() == 1 && std::ranges::any_of(expected.hosts, [&](const std::string& host) {
           return ascii::equals_ignoring_case(host, request.hosts.front());
         });
}

}  // namespace

std::string decode_query_component(std::string_view raw) {
  std::string decoded;
  decoded.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Needs two characters after the percent sign: "%41" becomes 4 * 16 + 1 = 65, "A", while a
    // trailing "%4" or a non-hex "%zz" is kept as written.
    if (raw[i] == '%' && i + 2 < raw.size()) {
      const int high = hex_value(raw[i + 1]);
      const int low = hex_value(raw[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += raw[i];
  }
  // Checked on the whole result, since one character may span several escapes; a lone "%FF"
  // therefore comes back undecoded.
  if (!unicode::is_valid_utf8(decoded)) return std::string(raw);
  return decoded;
}

std::optional<CallbackRequest> parse_callback_request(std::string_view bytes) {
  const std::string text = unicode::to_valid_utf8(bytes.substr(0, kMaxRequestBytes));
  const std::string_view line = std::string_view(text).substr(0, text.find('\n'));
  const std::vector<std::string_view> words = first_two_words(line);
  if (words.size() < 2 || words[0] != "GET") return std::nullopt;
  const std::string_view target = words[1];
  const std::size_t question = target.find('?');
  CallbackRequest request;
  request.path = target.substr(0, question);
  if (question != std::string_view::npos) request.query = parse_query(target.substr(question + 1));
  read_headers(text, request);
  return request;
}

CallbackVerdict judge_callback(std::string_view bytes, const CallbackExpectations& expected) {
  const std::optional<CallbackRequest> request = parse_callback_request(bytes);
  if (!request) return {};
  if (request->path != expected.path) return {.kind = CallbackVerdict::Kind::not_found};
  if (request->has_origin) return refused("This address only takes the sign-in page's redirect.");
  if (!expected_host(*request, expected)) return refused("This request was not sent to the sign-in's address.");
  const auto& query = request->query;
  auto state = query.find("state");
  if (state == query.end()) return refused("OAuth callback missing state");
  if (!equal_constant_time(state->second, expected.state)) return refused("OAuth state mismatch");
  if (auto error = query.find("error"); error != query.end()) {
    auto description = query.find("error_description");
    if (description != query.end() && !description->second.empty()) {
      return failure(text::concat("OAuth error: ", error->second, " (", description->second, ")"));
    }
    return failure(text::concat("OAuth error: ", error->second));
  }
  auto code = query.find("code");
  if (code == query.end()) return failure("OAuth callback missing authorization code");
  return {.kind = CallbackVerdict::Kind::captured, .captured = {code->second, state->second}};
}

}  // namespace kestova::oauth_loopback
