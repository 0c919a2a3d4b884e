#include "oauth_loopback/loopback_capture.h"

#include "common/unicode_text.h"
#include "lib/text.h"
#include "oauth_loopback/redirect_target.h"

namespace kestova::oauth_loopback {
namespace {

// The "Host" header a browser sends for the redirect URI: with its port, or without it when that
// is the scheme's default.
std::vector<std::string> browser_hosts(const RedirectTarget& target, bool https) {
  std::vector<std::string> hosts{text::concat(target.host, ":", target.port)};
  if (target.port == (https ? 443 : 80)) hosts.push_back(target.host);
  return hosts;
}

}  // namespace

CaptureOutcome capture_code(CaptureRequest request, const CaptureHooks& hooks) {
  const std::string auth_url(unicode::trim_white_space(request.auth_url));
  const std::string redirect_uri(unicode::trim_white_space(request.redirect_uri));
  const std::string state(unicode::trim_white_space(request.state));
  if (auth_url.empty()) return std::unexpected("auth_url is required");
  if (redirect_uri.empty()) return std::unexpected("redirect_uri is required");
  if (state.empty()) return std::unexpected("OAuth state is required");
  if (!redirect_uri.starts_with("http://") && !redirect_uri.starts_with("https://")) {
    return std::unexpected("redirect_uri must start with http:// or https://");
  }
  auto target = parse_redirect_target(redirect_uri);
  if (!target) return std::unexpected(target.error());
  auto listener = CallbackListener::bind(target->host, target->port);
  if (!listener) {
    return std::unexpected(text::concat("Could not bind OAuth callback server on ", target->host, ":", target->port,
                                        ": ", listener.error()));
  }
  auto channel = std::make_shared<OutcomeChannel>();
  start_callback_server(
      std::move(*listener),
      {{target->expected_path, state, browser_hosts(*target, redirect_uri.starts_with("https://"))}, hooks.limit},
      channel);
  if (auto opened = hooks.open_in_browser(auth_url); !opened) {
    return std::unexpected(text::concat("Could not open sign-in page: ", opened.error()));
  }
  std::optional<CaptureOutcome> outcome = channel->wait_for(hooks.limit);
  if (!outcome) return std::unexpected(std::string(kTimedOut));
  if (*outcome) hooks.bring_main_window_to_front();
  return *outcome;
}

}  // namespace kestova::oauth_loopback
