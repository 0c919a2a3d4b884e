/*
 * Runs the receiver on its own thread. serve polls the listener and passes each connection to
 * handle_connection, which reads, judges and answers it. The first outcome, whether a code, a
 * failure or a timeout, goes through OutcomeChannel to the thread waiting in wait_for, and serve
 * then returns.
 */
#include "oauth_loopback/callback_server.h"

#include <algorithm>
#include <thread>

#include "lib/text.h"
#include "oauth_loopback/callback_page.h"

namespace kestova::oauth_loopback {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kAcceptPause{50};
constexpr std::chrono::milliseconds kReadLimit{5000};

// One connection's request, judged and answered; nullopt while the wait goes on.
std::optional<CaptureOutcome> handle_connection(CallbackConnection& connection, const ServerExpectations& expected,
                                                Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // The read may take no longer than the time left, within 1 ms to 5 s: 60 s left gives 5 s, 20 ms
  // left gives 20 ms, and a deadline just passed gives 1 ms.
  const std::string bytes =
      connection.read_once(kMaxRequestBytes, std::clamp(left, std::chrono::milliseconds(1), kReadLimit));
  // A connection that delivers nothing is dropped without ending the wait.
  if (bytes.empty()) return std::nullopt;
  const CallbackVerdict verdict = judge_callback(bytes, expected.path, expected.state);
  switch (verdict.kind) {
    case CallbackVerdict::Kind::keep_waiting:
      return std::nullopt;
    case CallbackVerdict::Kind::not_found:
      connection.write_all(http_response("404 Not Found", "Not Found"));
      return std::nullopt;
    case CallbackVerdict::Kind::failure:
      return std::unexpected(verdict.failure_text);
    case CallbackVerdict::Kind::captured:
      connection.write_all(http_response("200 OK", callback_page_html()));
      return verdict.captured;
  }
  return std::nullopt;
}

void serve(CallbackListener listener, const ServerExpectations& expected, OutcomeChannel& channel) {
  const Clock::time_point deadline = Clock::now() + expected.lifetime;
  while (true) {
    // Checked before each accept, so ignored or unrelated requests cannot extend the wait beyond
    // the last read and answer.
    if (Clock::now() >= deadline) return channel.deliver(std::unexpected(std::string(kTimedOut)));
    auto accepted = listener.accept_waiting();
    if (!accepted)
      return channel.deliver(std::unexpected(text::concat("OAuth callback server failed: ", accepted.error())));
    // No connection is pending; the pause keeps this loop from spinning and delays the next accept
    // by about 50 ms.
    if (!*accepted) {
      std::this_thread::sleep_for(kAcceptPause);
      continue;
    }
    if (auto outcome = handle_connection(**accepted, expected, deadline)) return channel.deliver(std::move(*outcome));
  }
}

}  // namespace

void OutcomeChannel::deliver(CaptureOutcome outcome) {
  {
    std::lock_guard lock(mutex_);
    // The first outcome stands; later ones are ignored.
    if (outcome_) return;
    outcome_ = std::move(outcome);
  }
  arrived_.notify_all();
}

std::optional<CaptureOutcome> OutcomeChannel::wait_for(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The predicate covers an outcome delivered before the wait began, as well as spurious wake-ups.
  arrived_.wait_for(lock, limit, [this] { return outcome_.has_value(); });
  return outcome_;
}

void start_callback_server(CallbackListener listener, ServerExpectations expected,
                           std::shared_ptr<OutcomeChannel> channel) {
  // Nobody joins this thread, so the closure owns all it uses, and the shared pointer keeps the
  // channel alive after the waiter leaves. It is mutable because the listener is moved out of it.
  std::thread([listener = std::move(listener), expected = std::move(expected), channel = std::move(channel)]() mutable {
    serve(std::move(listener), expected, *channel);
  }).detach();
}

}  // namespace kestova::oauth_loopback
