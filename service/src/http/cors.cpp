/*
 * Decides which web pages may read the service's answers. An origin passes if it is a loopback
 * address or equals a configured extra one; the preflight answer and the headers on ordinary
 * answers both rest on that test. An ordinary request from another origin is not refused here: its
 * answer lacks the headers, so the browser withholds it from the page. The extra origins do not
 * change after construction.
 */
#include "http/cors.hpp"

#include <algorithm>

namespace kestova {
namespace {

// Browsers block a cross-origin request that uses a header or method missing from these lists, so
// a route that needs a new one needs it added here.
constexpr const char* kAllowHeaders = "Authorization, Content-Type, Accept, Cache-Control, Pragma";
constexpr const char* kAllowMethods = "GET, POST, PUT, PATCH, DELETE, OPTIONS";

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Wants four numbers from 0 to 255, the first being 127. The short form "127.1" fails on the
// count, and a name such as "127.example.com" fails on the digits.
bool is_loopback_ipv4(std::string_view host) {
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  while (!host.empty()) {
    const auto dot = host.find('.');
    const auto part = host.substr(0, dot);
    // The length is checked before std::stoi, which would throw on a long run of digits.
    if (!all_digits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
    ++parts;
    host = dot == std::string_view::npos ? std::string_view() : host.substr(dot + 1);
  }
  return parts == 4;
}

}  // namespace

bool is_loopback_origin(std::string_view origin) {
  std::string_view rest;
  if (origin.starts_with("http://"))
    rest = origin.substr(7);
  else if (origin.starts_with("https://"))
    rest = origin.substr(8);
  else
    return false;
  std::string_view host = rest;
  // An IPv6 address contains colons itself, so the port is looked for after the bracket:
  // "[::1]:8080" gives host "[::1]" and rest ":8080".
  if (rest.starts_with("[")) {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return false;
    host = rest.substr(0, close + 1);
    rest = rest.substr(close + 1);
  } else {
    const auto colon = rest.find(':');
    host = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
  }
  // What follows the host must be empty or a colon with digits; "localhost:" is refused.
  if (!rest.empty() && !(rest.front() == ':' && all_digits(rest.substr(1)))) return false;
  // Compares the whole host, so "localhost.example.com" does not pass.
  return host == "localhost" || host == "[::1]" || is_loopback_ipv4(host);
}

bool is_loopback_host(std::string_view host) {
  return !host.empty() && is_loopback_origin("http://" + std::string(host));
}

CorsPolicy::CorsPolicy(std::vector<std::string> extra_origins) : extra_(std::move(extra_origins)) {
  // Browsers send an origin without a trailing slash, and the comparison is exact.
  for (auto& o : extra_)
    while (!o.empty() && o.back() == '/') o.pop_back();
}

bool CorsPolicy::allowed(std::string_view origin) const {
  return is_loopback_origin(origin) || std::find(extra_.begin(), extra_.end(), origin) != extra_.end();
}

std::optional<Response> CorsPolicy::preflight(const Request& req) const {
  if (req.method != "OPTIONS") return std::nullopt;
  const std::string origin = req.header("origin");
  // An OPTIONS request without an origin is refused too, so it does not fall through to the
  // routes.
  if (origin.empty() || !allowed(origin)) return service_error(403, "Origin not allowed");
  Response res = Response::no_content();
  res.headers = {{"Access-Control-Allow-Origin", origin},
                 {"Access-Control-Allow-Methods", kAllowMethods},
                 {"Access-Control-Allow-Headers", kAllowHeaders},
                 {"Access-Control-Max-Age", "600"},
                 {"Vary", "Origin"}};
  return res;
}

void CorsPolicy::decorate(const Request& req, Response& res) const {
  const std::string origin = req.header("origin");
  if (origin.empty() || !allowed(origin)) return;
  // A preflight answer already names the origin; browsers refuse the header twice.
  const bool named =
      std::ranges::any_of(res.headers, [](const auto& h) { return h.first == "Access-Control-Allow-Origin"; });
  if (named) return;
  res.headers.emplace_back("Access-Control-Allow-Origin", origin);
  // Scripts can't read this header across origins unless it is exposed; the router uses it to
  // deliver a renewed token.
  res.headers.emplace_back("Access-Control-Expose-Headers", "X-New-Token");
  res.headers.emplace_back("Vary", "Origin");
}

}  // namespace kestova
