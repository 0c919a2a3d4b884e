/*
 * Builds responses, reads typed values from JSON bodies, and converts text for URLs and HTML.
 * Handlers call parse_object_body first and pass its result to the field readers, which report bad
 * input by throwing HttpError with status 400. JSON answers, errors included, are all serialised
 * in json_body. The URL helpers come in opposite pairs: parse_query splits and decodes, while
 * with_query encodes and joins. Nothing here keeps state between calls.
 */
#include "http/types.hpp"

#include <charconv>

namespace kestova {

// The match is exact, so the name must be passed in lower case. A missing header and an empty one
// look the same to the caller.
std::string Request::header(const std::string& lower_name) const {
  auto it = headers.find(lower_name);
  return it == headers.end() ? std::string() : it->second;
}

std::string Request::query_value(const std::string& key) const {
  auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

Response Response::json_body(unsigned status, const json& value) {
  Response r;
  r.status = status;
  // Invalid UTF-8 in a string becomes the replacement character; the default handler would throw
  // while the answer is being built.
  r.body = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return r;
}

Response Response::html(unsigned status, std::string page) {
  Response r;
  r.status = status;
  r.content_type = "text/html; charset=utf-8";
  r.body = std::move(page);
  return r;
}

// The location is copied unencoded. If it holds a control character other than tab, the server's
// send answers 500 instead.
Response Response::redirect(const std::string& location) {
  Response r;
  r.status = 302;
  r.content_type = "text/plain; charset=utf-8";
  r.body = "Redirecting";
  r.headers.emplace_back("Location", location);
  return r;
}

Response Response::no_content() {
  Response r;
  r.status = 204;
  // An empty type makes send leave out the Content-Type header.
  r.content_type.clear();
  return r;
}

Response envelope_ok(const json& data) {
  return Response::json_body(200, json{{"code", 200}, {"message", "success"}, {"data", data}});
}

Response envelope_error(unsigned status, const std::string& message) {
  return Response::json_body(status, json{{"code", status}, {"message", message}, {"data", nullptr}});
}

Response service_error(unsigned status, const std::string& message) {
  return Response::json_body(status, json{{"message", message}, {"detail", message}});
}

json parse_object_body(const Request& req) {
  auto parsed = parse_untrusted_json(req.body);
  if (!parsed && parsed.error() == JsonError::too_deep)
    throw HttpError(400, "JSON body is nested too deeply (limit " + std::to_string(kMaxJsonDepth) + " levels)");
  if (!parsed) throw HttpError(400, "Malformed JSON body");
  json body = std::move(*parsed);
  // An array or a bare number has no keys, so the field readers would report each one as missing
  // instead of naming the real problem.
  if (!body.is_object()) throw HttpError(400, "JSON body must be an object");
  return body;
}

// Null counts as missing, but an empty string is accepted.
std::string require_string(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) throw HttpError(400, std::string(key) + " is required");
  if (!it->is_string()) throw HttpError(400, std::string(key) + " must be a string");
  return it->get<std::string>();
}

std::optional<std::string> optional_string(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw HttpError(400, std::string(key) + " must be a string");
  return it->get<std::string>();
}

std::optional<std::int64_t> optional_integer(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  // JSON 5.0 is stored as a float and is refused; 5 passes.
  if (!it->is_number_integer()) throw HttpError(400, std::string(key) + " must be an integer");
  return it->get<std::int64_t>();
}

std::optional<bool> optional_bool(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) throw HttpError(400, std::string(key) + " must be a boolean");
  return it->get<bool>();
}

std::optional<std::int64_t> parse_id(std::string_view text) {
  // Eighteen digits stay below the 64-bit maximum of about 9.22e18, so the value can't overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so "12a" is caught by the end check.
  // "-5" parses whole and is caught by the sign check.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::int64_t require_id(const json& body, const char* key, const char* what) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) throw HttpError(400, std::string(key) + " is required");
  // -1 and 1.5 fail this test, are not strings either, and reach the last throw.
  if (it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0))
    return it->get<std::int64_t>();
  if (it->is_string()) {
    if (auto id = parse_id(it->get_ref<const std::string&>())) return *id;
    throw HttpError(400, std::string("Invalid ") + what + " id");
  }
  throw HttpError(400, std::string(key) + " must be a string of digits");
}

bool valid_header_value(std::string_view value) {
  // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and fail
  // the 0x20 test, refusing UTF-8 text.
  for (unsigned char c : value)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  return true;
}

// Both quote characters are covered, so the result also fits inside a quoted attribute. Each input
// character is handled once, so the ampersands of new entities are not escaped again.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

Response info_page(unsigned status, const std::string& title, const std::string& message,
                   const std::string& extra_head) {
  return Response::html(status,
                        "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + html_escape(title) +
                            "</title>" + extra_head +
                            "</head><body style=\"font-family:sans-serif;max-width:32em;margin:4em auto\"><h1>" +
                            html_escape(title) + "</h1><p>" + html_escape(message) + "</p></body></html>");
}

// Decodes in one pass: "%2541" gives "%41", not "A". Broken escapes such as "%zz" or a final "%"
// stay as they are.
std::string percent_decode(std::string_view text, bool plus_as_space) {
  std::string out;
  out.reserve(text.size());
  auto hexval = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int hi = hexval(text[i + 1]);
      const int lo = hexval(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(char(hi * 16 + lo));
        // With the loop's own step this passes all three characters. The continue skips the plus
        // rule, so "%2B" stays a plus even when plus means space.
        i += 2;
        continue;
      }
    }
    out.push_back(plus_as_space && c == '+' ? ' ' : c);
  }
  return out;
}

std::string url_encode(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so the shift below gives an index from 0 to 15: byte 0xE9 becomes "%E9". A space
  // becomes "%20", never a plus.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

// Splits before decoding, so an encoded "%26" or "%3D" stays part of its value. "a=1&&b&a=2" gives
// a=2 and an empty b: empty pairs are skipped and the last duplicate wins.
std::map<std::string, std::string> parse_query(std::string_view query) {
  std::map<std::string, std::string> out;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    std::string key = percent_decode(pair.substr(0, eq), true);
    std::string value = eq == std::string_view::npos ? std::string() : percent_decode(pair.substr(eq + 1), true);
    out.insert_or_assign(std::move(key), std::move(value));
  }
  return out;
}

std::string with_query(const std::string& base, const std::vector<std::pair<std::string, std::string>>& params) {
  std::string out = base;
  // A base that already has a query, such as "/x?y=1", is continued with an ampersand. Without
  // params the base comes back unchanged.
  char sep = base.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [k, v] : params) {
    out.push_back(sep);
    out += url_encode(k);
    out.push_back('=');
    out += url_encode(v);
    sep = '&';
  }
  return out;
}

}  // namespace kestova
