/*
 * Copies a parsed Beast request into plain strings and maps, with the method in upper case, header
 * names in lower case and the path decoded.
 */
#include "http/beast_request.hpp"

#include <algorithm>

namespace kestova {

std::string upper_case(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return out;
}

// The target is cut at the first '?' before decoding, so an encoded %3F stays part of the path.
std::string decoded_path(std::string_view target) { return percent_decode(target.substr(0, target.find('?')), false); }

Request to_request(const boost::beast::http::request<boost::beast::http::string_body>& raw) {
  Request req;
  req.method = upper_case(raw.method_string());
  req.target = std::string(raw.target());
  req.path = decoded_path(req.target);
  if (const auto q = req.target.find('?'); q != std::string::npos)
    req.query = parse_query(std::string_view(req.target).substr(q + 1));
  for (const auto& field : raw) {
    std::string name(field.name_string());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Lower-case keys let lookups such as "origin" match whatever case the client sent. A repeated
    // header keeps its last value.
    req.headers[name] = std::string(field.value());
  }
  req.body = raw.body();
  return req;
}

}  // namespace kestova
