// HTTP requests from the socket, as the listener reads them: any bytes are refused or become
// a Request whose path, query, headers and JSON body the routes can read without harm, and
// whose answer cannot carry a broken header line.
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http/beast_request.hpp"
#include "http/cors.hpp"
#include "http/types.hpp"

namespace http = boost::beast::http;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  http::request_parser<http::string_body> parser;
  parser.header_limit(32 * 1024);
  parser.body_limit(64 * 1024);
  boost::system::error_code ec;
  parser.put(boost::asio::buffer(data, size), ec);
  if (!ec && !parser.is_done()) parser.put_eof(ec);
  if (ec || !parser.is_done()) return 0;

  const auto& raw = parser.get();
  const kestova::Request req = kestova::to_request(raw);
  if (req.path.find('?') != std::string::npos && raw.target().find("%3F") == std::string_view::npos &&
      raw.target().find("%3f") == std::string_view::npos)
    std::abort();
  (void)kestova::is_loopback_host(req.header("host"));
  (void)req.query_value("access_token");
  (void)kestova::parse_id(req.query_value("id"));
  try {
    (void)kestova::parse_object_body(req);
  } catch (const kestova::HttpError&) {
  }
  const std::string echoed = req.header("origin");
  if (kestova::valid_header_value(echoed) &&
      (echoed.find('\r') != std::string::npos || echoed.find('\n') != std::string::npos))
    std::abort();
  return 0;
}
