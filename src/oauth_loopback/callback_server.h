#pragma once
// The loopback receiver's server thread: reads several connections at once, each for a short
// while, until one carries the sign-in's result, an accept fails, or its deadline passes, then
// hands the outcome over and ends, closing the listener.
#include <chrono>
#include <condition_variable>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oauth_loopback/callback_request.h"
#include "oauth_loopback/loopback_socket.h"

namespace kestova::oauth_loopback {

inline constexpr std::string_view kTimedOut = "Sign-in timed out. Complete login in the browser and try again.";

using CaptureOutcome = std::expected<CapturedCode, std::string>;

// Carries one outcome from the server thread to the waiting command. The server may deliver
// after the command has given up; that outcome is simply dropped with the channel.
class OutcomeChannel final {
 public:
  void deliver(CaptureOutcome outcome);
  // The outcome, or nullopt when none arrived within `limit`.
  [[nodiscard]] std::optional<CaptureOutcome> wait_for(std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::optional<CaptureOutcome> outcome_;
};

struct ServerExpectations {
  CallbackExpectations callback;
  std::chrono::milliseconds lifetime;  // from the thread's start
};

// Starts the detached server thread, which owns `listener` from now on.
void start_callback_server(CallbackListener listener, ServerExpectations expected,
                           std::shared_ptr<OutcomeChannel> channel);

}  // namespace kestova::oauth_loopback
