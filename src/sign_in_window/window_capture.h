#pragma once
// A sign-in in a window of the program: the window shows the provider's page, every navigation
// is shown to the provider's callback test, and the first of callback, closed window or time-out
// ends the wait. The window is never reused: one left over from an earlier call is closed first.
#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "lib/app_context.h"
#include "lib/json.h"
#include "lib/shell.h"

namespace kestova::sign_in_window {

using WindowOutcome = std::expected<Json, std::string>;

// What a provider's callback test says of one navigation target: nullopt lets the navigation
// go ahead; an outcome makes it the callback (blocked), which ends the wait with that outcome.
using CallbackJudge = std::function<std::optional<WindowOutcome>(const std::string& target)>;

struct WindowKind {
  std::string_view label;
  std::string_view title;
  LogicalSize inner_size;
  std::chrono::milliseconds wait_limit;
  std::string_view provider;  // "Microsoft" or "WeChat", in the error texts
};

struct WindowHooks {
  Shell& shell;
  // Runs a shell action on the main thread and waits for its status (the program's shell
  // through its event loop; a test's at once).
  std::function<ShellStatus(std::function<ShellStatus()>)> on_main_thread;
  std::function<void()> bring_main_window_to_front;
  std::chrono::milliseconds settle_after_close = std::chrono::milliseconds(150);
};

// The program's shell, reached from a task worker through the main thread.
[[nodiscard]] WindowHooks app_window_hooks(AppContext& app);

// Blocks the calling worker until the sign-in ends; `auth_url` must already be checked.
[[nodiscard]] WindowOutcome run_sign_in_window(const WindowKind& kind, const std::string& auth_url, CallbackJudge judge,
                                               const WindowHooks& hooks);

// Closes a window left over from an earlier call and waits for it to go, before a new call
// checks its arguments.
void close_leftover_window(const WindowKind& kind, const WindowHooks& hooks);

}  // namespace kestova::sign_in_window
