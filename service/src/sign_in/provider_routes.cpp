// Microsoft and WeChat sign-in: the service's URL and code-exchange endpoints, and the
// provider stand-in pages that send the browser back with a single-use code. A Microsoft code
// is bound to the S256 proof key the program sent with the sign-in address: whoever else gets
// hold of the code (another local user at the loopback port) cannot exchange it.
#include "accounts/users.hpp"
#include "app/app.hpp"
#include "common/crypto.hpp"
#include "sign_in/oauth_codes.hpp"
#include "sign_in/pkce.hpp"

#include <algorithm>

namespace kestova {
namespace {

struct Provider {
  const char* name;         // "microsoft" or "wechat"
  const char* user_prefix;  // stand-in accounts are "<prefix><name>"
  const char* default_user;
  const char* display;  // "Microsoft" or "WeChat"
};

constexpr Provider kMicrosoft{"microsoft", "ms_", "tester", "Microsoft"};
constexpr Provider kWeChat{"wechat", "wx_", "tester", "WeChat"};

// Codes go back only to the program: a kestova: address, or a page on this machine (or
// an origin allowed with --cors-origin). Anything else would hand a sign-in code to any site.
std::string checked_redirect(const App& app, const std::string& uri) {
  if (uri.empty()) throw HttpError(400, "redirectUri is required");
  if (uri.size() > 2048) throw HttpError(400, "redirectUri is too long");
  // Backslashes too: browsers read them as "/", other parsers as part of the host.
  const bool plain =
      std::all_of(uri.begin(), uri.end(), [](unsigned char c) { return c > 0x20 && c != 0x7f && c != '\\'; });
  if (!plain) throw HttpError(400, "redirectUri must not contain spaces, backslashes or control characters");
  if (uri.starts_with("kestova:")) return uri;
  const auto scheme_end = uri.find("://");
  const auto origin_end =
      scheme_end == std::string::npos ? std::string::npos : uri.find_first_of("/?#", scheme_end + 3);
  if (scheme_end == std::string::npos || !app.cors.allowed(std::string_view(uri).substr(0, origin_end)))
    throw HttpError(400, "redirectUri must be a kestova: address or a loopback http(s) address");
  return uri;
}

std::string checked_state(const std::string& state) {
  if (state.empty()) throw HttpError(400, "state is required");
  if (state.size() > 512) throw HttpError(400, "state is too long");
  return state;
}

// The Microsoft proof key's challenge of a sign-in address or page.
std::string checked_challenge(const Request& req) {
  if (req.query_value("codeChallengeMethod") != "S256") throw HttpError(400, "codeChallengeMethod must be S256");
  std::string challenge = req.query_value("codeChallenge");
  if (!is_s256_challenge(challenge)) throw HttpError(400, "codeChallenge must be an S256 code challenge");
  return challenge;
}

User stand_in_user(Db& db, const Provider& p, const std::string& name) {
  NewUser nu{std::string(p.user_prefix) + name, p.name, std::nullopt, name, "", std::nullopt};
  if (&p == &kMicrosoft)
    nu.email = name + "@microsoft.test";
  else
    nu.openid = "o" + crypto::hex(crypto::sha256(name)).substr(0, 27);
  auto user = find_or_create_provider_user(db, nu);
  if (!user) throw HttpError(409, "ACCOUNT_NEEDS_BINDING");
  return *user;
}

Response login_url(RouteContext& ctx, const Provider& p) {
  const std::string redirect = checked_redirect(ctx.app, ctx.req.query_value("redirectUri"));
  const std::string state = checked_state(ctx.req.query_value("state"));
  std::vector<std::pair<std::string, std::string>> params = {{"redirectUri", redirect}, {"state", state}};
  if (&p == &kMicrosoft) {
    params.emplace_back("codeChallenge", checked_challenge(ctx.req));
    params.emplace_back("codeChallengeMethod", "S256");
  }
  if (auto scene = ctx.req.query_value("scene"); !scene.empty()) params.emplace_back("scene", scene);
  return envelope_ok({{"loginUrl", with_query(ctx.app.base_url + "/dev/providers/" + p.name + "/login", params)}});
}

// The stand-in login page: signs the person in and sends them back with a code.
Response stand_in_login(RouteContext& ctx, const Provider& p) {
  const std::string redirect = checked_redirect(ctx.app, ctx.req.query_value("redirectUri"));
  const std::string state = checked_state(ctx.req.query_value("state"));
  const std::optional<std::string> challenge =
      &p == &kMicrosoft ? std::optional<std::string>(checked_challenge(ctx.req)) : std::nullopt;
  const std::string name = stand_in_name(ctx.req.query_value("username"), p.default_user);
  const std::string code = ctx.app.store.transaction([&](Db& db) {
    const User user = stand_in_user(db, p, name);
    return issue_code(db, p.name, user.id, redirect, state, challenge);
  });
  const std::string target = with_query(redirect, {{"code", code}, {"state", state}});
  if (&p == &kMicrosoft) return Response::redirect(target);
  // WeChat's page forwards by itself, as the provider's QR page does once scanned.
  return info_page(200, "Signing in with WeChat", "Returning to Kestova Penvale…",
                   "<meta http-equiv=\"refresh\" content=\"0;url=" + html_escape(target) + "\">");
}

Response exchange(RouteContext& ctx, const Provider& p) {
  const json body = parse_object_body(ctx.req);
  const std::string code = require_string(body, "code");
  const std::optional<std::string> redirect = optional_string(body, "redirectUri");
  const std::optional<std::string> state = optional_string(body, "state");
  const std::optional<std::string> verifier = optional_string(body, "codeVerifier");
  const auto user = ctx.app.store.transaction([&](Db& db) -> std::optional<User> {
    auto redeemed = redeem_code(db, p.name, code);
    if (!redeemed) return std::nullopt;
    if (&p == &kMicrosoft && redirect != redeemed->redirect_uri) return std::nullopt;
    if (&p == &kMicrosoft &&
        (!verifier || !redeemed->code_challenge || !verifier_matches(*verifier, *redeemed->code_challenge)))
      return std::nullopt;
    if (&p == &kWeChat && state != redeemed->state) return std::nullopt;
    return find_user(db, redeemed->user_id);
  });
  if (!user) throw HttpError(400, "Invalid or expired authorization code");
  return envelope_ok(sign_in_data(*user, ctx.app.jwt.issue(user->id, user->username)));
}

// Single-sign-on entry used in the in-app window: ends on a callback address whose query
// carries the session. With `redirectUri` and `state` that is the program's own address, the
// state sent back with it; without them, a page of this service.
Response azure(RouteContext& ctx) {
  const std::string requested = ctx.req.query_value("redirectUri");
  const std::string redirect =
      requested.empty() ? ctx.app.base_url + "/dev/providers/microsoft/complete" : checked_redirect(ctx.app, requested);
  const std::string state = requested.empty() ? std::string() : checked_state(ctx.req.query_value("state"));
  const std::string name = stand_in_name(ctx.req.query_value("username"), kMicrosoft.default_user);
  const User user = ctx.app.store.transaction([&](Db& db) { return stand_in_user(db, kMicrosoft, name); });
  std::vector<std::pair<std::string, std::string>> session = {{"token", ctx.app.jwt.issue(user.id, user.username)},
                                                              {"userId", std::to_string(user.id)},
                                                              {"username", user.username},
                                                              {"email", user.email},
                                                              {"displayName", user.display_name}};
  if (!state.empty()) session.emplace_back("state", state);
  return Response::redirect(with_query(redirect, session));
}

Response azure_complete(RouteContext&) {
  return info_page(200, "Signed in with Microsoft", "You can close this window and return to Kestova Penvale.");
}

}  // namespace

void add_provider_routes(App& app) {
  auto& r = app.router;
  r.add("GET", "/api/public/auth/microsoft/url", ErrorStyle::envelope, Access::public_route,
        [](RouteContext& c) { return login_url(c, kMicrosoft); });
  r.add("POST", "/api/public/auth/microsoft/callback", ErrorStyle::envelope, Access::public_route,
        [](RouteContext& c) { return exchange(c, kMicrosoft); });
  r.add("GET", "/api/public/auth/wechat/url", ErrorStyle::envelope, Access::public_route,
        [](RouteContext& c) { return login_url(c, kWeChat); });
  r.add("POST", "/api/public/auth/wechat/callback", ErrorStyle::envelope, Access::public_route,
        [](RouteContext& c) { return exchange(c, kWeChat); });
  r.add("GET", "/oauth2/authorization/azure", ErrorStyle::service, Access::public_route, azure);
  r.add("GET", "/dev/providers/microsoft/login", ErrorStyle::service, Access::public_route,
        [](RouteContext& c) { return stand_in_login(c, kMicrosoft); });
  r.add("GET", "/dev/providers/wechat/login", ErrorStyle::service, Access::public_route,
        [](RouteContext& c) { return stand_in_login(c, kWeChat); });
  r.add("GET", "/dev/providers/microsoft/complete", ErrorStyle::service, Access::public_route, azure_complete);
}

}  // namespace kestova
