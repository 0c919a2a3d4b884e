/*
 * Works out the request that follows a redirect by reducing both URLs to origins with libcurl's
 * URL parser and deriving the next Hop from the last, so a dropped body or Authorization header
 * stays off on later hops.
 */
#include "kestova_api/redirect_policy.h"

#include <curl/curl.h>
#include <memory>

#include "common/ascii.h"

namespace kestova::kestova_api {
namespace {

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlText {
  char* text = nullptr;
  ~CurlText() { curl_free(text); }
};

// CURLU_DEFAULT_PORT supplies 80 or 443 when the URL names no port, so an https URL with an
// explicit :443 has the same origin as one without. A missing part gives an empty string.
std::string part(CURLU* url, CURLUPart which) {
  CurlText value;
  if (curl_url_get(url, which, &value.text, CURLU_DEFAULT_PORT) != CURLUE_OK || value.text == nullptr) return {};
  return value.text;
}

}  // namespace

std::string url_origin(std::string_view url) {
  std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return {};
  const std::string scheme = ascii::lower(part(parsed.get(), CURLUPART_SCHEME));
  if (scheme != "http" && scheme != "https") return {};
  return scheme + "://" + ascii::lower(part(parsed.get(), CURLUPART_HOST)) + ":" + part(parsed.get(), CURLUPART_PORT);
}

std::expected<Hop, std::string> next_hop(const Hop& from, long status, std::string_view location) {
  const std::string from_origin = url_origin(from.url);
  const std::string to_origin = url_origin(location);
  if (to_origin.empty()) return std::unexpected(std::string("redirect to a URL that is not http(s)"));
  if (from_origin.starts_with("https:") && to_origin.starts_with("http:")) {
    return std::unexpected(std::string("redirect from https to http"));
  }
  const bool same_origin = from_origin == to_origin;
  Hop next{std::string(location), from.method, from.with_body, from.with_authorization && same_origin};
  // A POST answered with 302 turns into a GET without a body, while a PUT answered with 302 stays
  // a PUT.
  const bool to_get = status == 303 || ((status == 301 || status == 302) && from.method == "POST");
  if (to_get) {
    next.method = "GET";
    next.with_body = false;
  } else if (!same_origin) {
    next.with_body = false;
  }
  return next;
}

}  // namespace kestova::kestova_api
