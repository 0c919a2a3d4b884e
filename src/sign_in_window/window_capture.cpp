#include "sign_in_window/window_capture.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "lib/main_thread_call.h"
#include "lib/text.h"

namespace kestova::sign_in_window {
namespace {

// Shared by the window's handlers (main thread) and the waiting worker. `finished` is set by
// whichever of callback, closed window or time-out comes first; only that one delivers.
class WaitState final {
 public:
  // True when this call was the first to finish the wait.
  bool finish() { return !finished_.exchange(true); }

  void deliver(WindowOutcome outcome) {
    {
      std::lock_guard lock(mutex_);
      outcome_ = std::move(outcome);
    }
    arrived_.notify_all();
  }

  [[nodiscard]] std::optional<WindowOutcome> wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [this] { return outcome_.has_value(); });
    return outcome_;
  }

  // Set on the main thread when the program closes the window or sees it gone, so the worker
  // never closes a later window that took the same label.
  std::atomic<bool> window_closed{false};

 private:
  std::atomic<bool> finished_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::optional<WindowOutcome> outcome_;
};

}  // namespace

WindowHooks app_window_hooks(AppContext& app) {
  return {.shell = app.shell,
          .on_main_thread =
              [&app](std::function<ShellStatus()> action) { return call_on_main_thread(app.shell, std::move(action)); },
          .bring_main_window_to_front = [&app] { restore_main_window_from_worker(app); }};
}

void close_leftover_window(const WindowKind& kind, const WindowHooks& hooks) {
  bool closed = false;
  (void)hooks.on_main_thread([&] {
    closed = hooks.shell.has_window(kind.label);
    if (closed) hooks.shell.close_sign_in_window(kind.label);
    return ShellStatus();
  });
  if (closed) std::this_thread::sleep_for(hooks.settle_after_close);
}

WindowOutcome run_sign_in_window(const WindowKind& kind, const std::string& auth_url, CallbackJudge judge,
                                 const WindowHooks& hooks) {
  auto state = std::make_shared<WaitState>();
  Shell& shell = hooks.shell;
  const std::string label(kind.label);
  SignInWindowSpec spec{
      .label = label,
      .title = std::string(kind.title),
      .inner_size = kind.inner_size,
      .url = auth_url,
      .allow_navigation =
          [state, judge = std::move(judge), &shell, label](const std::string& target) {
            std::optional<WindowOutcome> outcome = judge(target);
            if (!outcome) return true;
            if (state->finish()) {
              state->deliver(std::move(*outcome));
              state->window_closed = true;
              shell.close_sign_in_window(label);
            }
            return false;
          },
      .on_destroyed =
          [state, cancelled = text::concat(kind.provider, " sign-in was cancelled.")] {
            state->window_closed = true;
            if (state->finish()) state->deliver(std::unexpected(cancelled));
          },
  };
  if (auto opened = hooks.on_main_thread([&] { return shell.open_sign_in_window(std::move(spec)); }); !opened) {
    return std::unexpected(text::concat("Failed to open ", kind.provider, " sign-in window: ", opened.error()));
  }
  const auto present = hooks.on_main_thread(
      [&]() -> ShellStatus { return shell.has_window(label) ? ShellStatus() : std::unexpected("missing"); });
  if (!present) return std::unexpected(text::concat(kind.provider, " sign-in window missing after create."));

  std::optional<WindowOutcome> outcome = state->wait_for(kind.wait_limit);
  const WindowOutcome timed_out = std::unexpected(text::concat(kind.provider, " sign-in timed out."));
  if (!outcome && state->finish()) outcome = timed_out;
  // Otherwise a callback or the closed window won the race at the limit and is delivering now.
  if (!outcome) outcome = state->wait_for(std::chrono::seconds(1)).value_or(timed_out);
  (void)hooks.on_main_thread([&] {
    if (!state->window_closed.exchange(true)) shell.close_sign_in_window(label);
    return ShellStatus();
  });
  hooks.bring_main_window_to_front();
  return *outcome;
}

}  // namespace kestova::sign_in_window
