/*
 * Matches a request to a route and turns whatever its handler does into a response. Paths are
 * compared segment by segment in order of registration, and the first route that fits path and
 * method wins. For session routes, dispatch checks the token and the user before the handler runs
 * and may attach a renewed token afterwards. Exceptions derived from std::exception become error
 * answers in the route's style. Routes must be in place before serving, as nothing locks the list.
 */
#include "http/router.hpp"

#include "accounts/users.hpp"
#include "app/app.hpp"
#include "common/deadline.hpp"
#include "common/time_util.hpp"

#include <iostream>

namespace kestova {
namespace {

// Skips the leading slash: "/a/b" gives "a" and "b". "/a/" gives "a" and an empty segment, so a
// trailing slash makes a different path.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 1;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    out.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

// Fills params on a full match alone, so a failed attempt leaves nothing behind. A placeholder
// does not accept an empty segment.
bool match(const std::vector<std::string>& pattern, const std::vector<std::string>& path,
           std::map<std::string, std::string>& params) {
  if (pattern.size() != path.size()) return false;
  std::map<std::string, std::string> found;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto& p = pattern[i];
    if (p.size() > 2 && p.front() == '{' && p.back() == '}') {
      if (path[i].empty()) return false;
      found[p.substr(1, p.size() - 2)] = path[i];
    } else if (p != path[i]) {
      return false;
    }
  }
  params = std::move(found);
  return true;
}

}  // namespace

void Router::add(std::string method, std::string pattern, ErrorStyle style, Access access, Handler handler, Work work) {
  routes_.push_back(Route{std::move(method), split_path(pattern), style, access, std::move(handler), work});
}

// path_known tells 405 from 404: it turns true when a pattern fits, whatever its method. The
// search goes on after a wrong method because another route may share the path. The returned
// pointer refers into routes_, so a later add may invalidate it.
const Router::Route* Router::find(const std::string& method, const std::vector<std::string>& segments,
                                  std::map<std::string, std::string>& params, bool& path_known) const {
  path_known = false;
  for (const auto& route : routes_) {
    std::map<std::string, std::string> found;
    if (!match(route.segments, segments, found)) continue;
    path_known = true;
    if (route.method == method) {
      params = std::move(found);
      return &route;
    }
  }
  return nullptr;
}

// Matches like dispatch but runs nothing. An unknown route gets public access and io work, along
// with the error style its path implies.
RouteInfo Router::lookup(const std::string& method, const std::string& path) const {
  std::map<std::string, std::string> params;
  bool path_known = false;
  const Route* route = find(method, split_path(path), params, path_known);
  if (!route) return RouteInfo{false, style_for(path), Access::public_route, Work::io};
  return RouteInfo{true, route->style, route->access, route->work};
}

// Chooses the style where no route matched; a matched route brings its own.
ErrorStyle Router::style_for(const std::string& path) {
  if (path.starts_with("/api/") && !path.starts_with("/api/v1/meeting-companion/")) return ErrorStyle::envelope;
  return ErrorStyle::service;
}

Response Router::error(ErrorStyle style, unsigned status, const std::string& message) {
  return style == ErrorStyle::envelope ? envelope_error(status, message) : service_error(status, message);
}

Response Router::dispatch(App& app, Request& req) const {
  bool path_known = false;
  const Route* found = find(req.method, split_path(req.path), req.params, path_known);
  const ErrorStyle fallback_style = style_for(req.path);
  if (!found) return error(fallback_style, path_known ? 405 : 404, path_known ? "Method not allowed" : "Not found");

  try {
    RouteContext ctx{app, req, std::nullopt};
    if (found->access == Access::session) {
      // One reading of the clock serves both the check and the renewal, so they judge the token at
      // the same instant.
      const auto now = now_seconds();
      auto claims = app.jwt.verify(bearer_token(req.header("authorization")), now);
      if (!claims) return error(found->style, 401, token_error_message(claims.error()));
      // A valid token may outlive its user, so the user is looked up on each session request. A
      // missing one gets the same message as an invalid token.
      const bool known = app.store.run([&](Db& db) { return find_user(db, claims->user_id).has_value(); });
      if (!known) return error(found->style, 401, token_error_message(TokenError::invalid));
      ctx.claims = *claims;
      Response res = found->handler(ctx);
      // Reached after the handler returns; if it throws, the error answer carries no renewed
      // token.
      if (app.jwt.needs_renewal(*claims, now)) res.headers.emplace_back("X-New-Token", app.jwt.renew(*claims, now));
      return res;
    }
    return found->handler(ctx);
  } catch (const HttpError& e) {
    return error(found->style, e.status(), e.what());
  } catch (const DeadlineExceeded&) {
    // Has to stand before the std::exception handler, which would also catch this type and answer
    // 500.
    return error(found->style, 503, "The request took too long and was stopped. Try again with less input.");
  } catch (const std::exception& e) {
    // The details go to the log, while the client gets a fixed message.
    std::cerr << "[service] " << req.method << " " << req.path << " failed: " << e.what() << "\n";
    return error(found->style, 500, "Internal server error");
  }
}

}  // namespace kestova
