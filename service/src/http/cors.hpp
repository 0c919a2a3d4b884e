// Cross-origin rules for pages that call the service with fetch: loopback origins by
// default, plus origins named with --cors-origin.
#pragma once

#include "http/types.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova {

class CorsPolicy final {
 public:
  explicit CorsPolicy(std::vector<std::string> extra_origins);

  [[nodiscard]] bool allowed(std::string_view origin) const;
  // The answer to an OPTIONS preflight, or nothing when the request is not one.
  [[nodiscard]] std::optional<Response> preflight(const Request& req) const;
  // Adds the CORS headers to an ordinary answer when the request's origin is allowed.
  void decorate(const Request& req, Response& res) const;

 private:
  std::vector<std::string> extra_;
};

[[nodiscard]] bool is_loopback_origin(std::string_view origin);
// A Host header naming this machine ("127.0.0.1:P", "localhost", "[::1]:P"). Anything else
// is a page whose name was pointed at 127.0.0.1 (DNS rebinding) and is refused.
[[nodiscard]] bool is_loopback_host(std::string_view host);

}  // namespace kestova
