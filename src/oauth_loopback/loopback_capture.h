#pragma once
// The loopback receiver of a browser sign-in: binds the redirect URI's port, shows the
// authorization page in the system browser and waits for the one request that carries the
// authorization code.
#include <chrono>
#include <functional>
#include <string>

#include "lib/shell.h"
#include "oauth_loopback/callback_server.h"

namespace kestova::oauth_loopback {

inline constexpr std::chrono::milliseconds kCaptureLimit = std::chrono::seconds(120);

struct CaptureRequest {
  std::string auth_url;
  std::string redirect_uri;
  std::string state;
};

struct CaptureHooks {
  std::function<ShellStatus(const std::string& url)> open_in_browser;
  std::function<void()> bring_main_window_to_front;  // after a captured code only
  std::chrono::milliseconds limit = kCaptureLimit;   // of the server thread and of the wait
};

// Blocks for up to `hooks.limit`. The three texts are trimmed first. A failed browser start
// returns at once and leaves the port bound until the server thread's own limit.
[[nodiscard]] CaptureOutcome capture_code(CaptureRequest request, const CaptureHooks& hooks);

}  // namespace kestova::oauth_loopback
