#pragma once
// How the proxy follows a redirect: as the web view's own fetch does, and never in a way that
// hands the caller's body or credentials to a place the caller did not address.
#include <expected>
#include <string>
#include <string_view>

namespace kestova::kestova_api {

struct Hop {
  std::string url;
  std::string method;              // upper case
  bool with_body = false;          // the caller's body goes out on this hop
  bool with_authorization = true;  // the caller's Authorization header goes out on this hop
};

// "scheme://host[:port]" of an absolute http(s) URL, lower case; nothing for anything else.
[[nodiscard]] std::string url_origin(std::string_view url);

// The request that follows `from` after a redirect with `status` to the absolute URL `location`:
// 303 becomes GET without a body (301 and 302 only for POST); a 307/308 keeps method and body,
// except that a body never goes to another origin; an Authorization header never goes to
// another origin (and stays off once dropped); https never leads to http, nor anything to a
// scheme other than http(s). Fails with the reason when the redirect must not be followed.
[[nodiscard]] std::expected<Hop, std::string> next_hop(const Hop& from, long status, std::string_view location);

}  // namespace kestova::kestova_api
