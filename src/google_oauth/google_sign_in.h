#pragma once
// The core's side of a Google sign-in: the transaction with the web service and its proof key,
// and the system browser showing Google's page. Failures are the sign-in codes the interface
// maps to texts ("LOGIN_UNREACHABLE", "LOGIN_FAILED", …) or the service's own message.
#include <expected>
#include <functional>
#include <string>

#include "google_oauth/pending_sign_in.h"
#include "lib/json.h"
#include "lib/shell.h"

namespace kestova::google_oauth {

inline constexpr std::string_view kLoginUnreachable = "LOGIN_UNREACHABLE";
inline constexpr std::string_view kLoginFailed = "LOGIN_FAILED";
inline constexpr std::string_view kLoginCancelled = "LOGIN_CANCELLED";
inline constexpr std::string_view kLoginTimeout = "LOGIN_TIMEOUT";

struct GoogleHooks {
  std::function<ShellStatus(const std::string& url)> open_in_browser;
  std::function<void()> bring_main_window_to_front;
};

using GoogleOutcome = std::expected<Json, std::string>;

// Starts a transaction on `api_base`, holds it in `slot` and opens Google's page.
// Answers {transactionId, authorizationUrl}. Blocks for the request (up to 30 s).
[[nodiscard]] GoogleOutcome begin_sign_in(std::string_view api_base, PendingSignInSlot& slot, const GoogleHooks& hooks);

// Opens the pending sign-in's page again.
[[nodiscard]] GoogleOutcome reopen_sign_in(const PendingSignInSlot& slot, const GoogleHooks& hooks);

// Proves the pending transaction with its verifier and answers the service's sign-in data.
[[nodiscard]] GoogleOutcome complete_sign_in(PendingSignInSlot& slot, const GoogleHooks& hooks);

}  // namespace kestova::google_oauth
