// Route table: method + path pattern ("/api/users/{id}") → handler, with the
// authorisation rule and error style of each route.
#pragma once

#include "http/types.hpp"
#include "sign_in/jwt.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

struct App;

enum class ErrorStyle { envelope, service };
enum class Access { public_route, session };

struct RouteContext {
  App& app;
  const Request& req;
  std::optional<TokenClaims> claims;  // set for session routes

  [[nodiscard]] std::int64_t user_id() const { return claims->user_id; }
};

using Handler = std::function<Response(RouteContext&)>;

class Router final {
 public:
  void add(std::string method, std::string pattern, ErrorStyle style, Access access, Handler handler);

  // Runs the matching route; fills req.params. Never throws.
  [[nodiscard]] Response dispatch(App& app, Request& req) const;
  // The error style that a path answers in (also for knobs that force an answer).
  [[nodiscard]] static ErrorStyle style_for(const std::string& path);
  [[nodiscard]] static Response error(ErrorStyle style, unsigned status, const std::string& message);

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    ErrorStyle style;
    Access access;
    Handler handler;
  };
  std::vector<Route> routes_;
};

}  // namespace kestova
