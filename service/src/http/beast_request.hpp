// The one conversion from a parsed Beast request to the transport-neutral Request that
// route handlers see (used by the listener and the request fuzzer).
#pragma once

#include "http/types.hpp"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>
#include <string_view>

namespace kestova {

[[nodiscard]] std::string upper_case(std::string_view text);
// The percent-decoded path of a request target, without its query.
[[nodiscard]] std::string decoded_path(std::string_view target);
[[nodiscard]] Request to_request(const boost::beast::http::request<boost::beast::http::string_body>& raw);

}  // namespace kestova
