// Transport-neutral request and response records used by every route handler,
// and helpers for reading JSON bodies and URLs. No Beast types leak past this header.
#pragma once

#include "common/json.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestova {

struct Request {
  std::string method;  // upper case
  std::string target;  // as received
  std::string path;    // decoded, without the query
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // lower-case names
  std::map<std::string, std::string> params;   // taken from the route pattern
  std::string body;

  [[nodiscard]] std::string header(const std::string& lower_name) const;
  [[nodiscard]] std::string query_value(const std::string& key) const;
};

struct Response {
  unsigned status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  static Response json_body(unsigned status, const json& value);
  static Response html(unsigned status, std::string page);
  static Response redirect(const std::string& location);
  static Response no_content();
};

// Thrown by handlers; the router renders it in the route's error style.
class HttpError : public std::runtime_error {
 public:
  HttpError(unsigned status, const std::string& message) : std::runtime_error(message), status_(status) {}
  [[nodiscard]] unsigned status() const { return status_; }

 private:
  unsigned status_;
};

// Sign-in, token and profile endpoints answer {code, message, data}.
[[nodiscard]] Response envelope_ok(const json& data);
[[nodiscard]] Response envelope_error(unsigned status, const std::string& message);
// The meeting service answers errors as {message, detail}.
[[nodiscard]] Response service_error(unsigned status, const std::string& message);

// Body readers: throw HttpError(400, …) with a message naming the key.
[[nodiscard]] json parse_object_body(const Request& req);
[[nodiscard]] std::string require_string(const json& body, const char* key);
[[nodiscard]] std::optional<std::string> optional_string(const json& body, const char* key);  // absent or null: nullopt
[[nodiscard]] std::optional<std::int64_t> optional_integer(const json& body, const char* key);
[[nodiscard]] std::optional<bool> optional_bool(const json& body, const char* key);
// A meeting or output id: a string of digits or a non-negative integer.
[[nodiscard]] std::int64_t require_id(const json& body, const char* key, const char* what);
[[nodiscard]] std::optional<std::int64_t> parse_id(std::string_view text);

// False for values that could end or split a header line (control characters other than tab).
[[nodiscard]] bool valid_header_value(std::string_view value);

[[nodiscard]] std::string html_escape(std::string_view text);
// A small HTML page with a heading and one paragraph (both escaped); extra_head is trusted markup.
[[nodiscard]] Response info_page(unsigned status, const std::string& title, const std::string& message,
                                 const std::string& extra_head = "");

[[nodiscard]] std::string percent_decode(std::string_view text, bool plus_as_space);
[[nodiscard]] std::string url_encode(std::string_view text);
[[nodiscard]] std::map<std::string, std::string> parse_query(std::string_view query);
[[nodiscard]] std::string with_query(const std::string& base,
                                     const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace kestova
