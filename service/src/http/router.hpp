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
// test_hook: open to anyone, and present only when the service runs with --test-hooks.
enum class Access { public_route, session, test_hook };
// Where a route's handler runs: on the connection's I/O thread, or on the work pool
// (CPU-heavy handlers, which must not hold an I/O thread).
enum class Work { io, pooled };

// What the listener needs to know about a request's route before reading its body.
struct RouteInfo {
  bool found = false;
  ErrorStyle style = ErrorStyle::service;
  Access access = Access::public_route;
  Work work = Work::io;
};

struct RouteContext {
  App& app;
  const Request& req;
  std::optional<TokenClaims> claims;  // set for session routes

  [[nodiscard]] std::int64_t user_id() const { return claims->user_id; }
};

using Handler = std::function<Response(RouteContext&)>;

class Router final {
 public:
  void add(std::string method, std::string pattern, ErrorStyle style, Access access, Handler handler,
           Work work = Work::io);

  [[nodiscard]] RouteInfo lookup(const std::string& method, const std::string& path) const;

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
    Work work;
  };
  [[nodiscard]] const Route* find(const std::string& method, const std::vector<std::string>& segments,
                                  std::map<std::string, std::string>& params, bool& path_known) const;
  std::vector<Route> routes_;
};

}  // namespace kestova
