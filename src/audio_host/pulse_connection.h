#pragma once
// The one connection of the host to the PulseAudio server (or PipeWire's PulseAudio service).
//
// Threads and locks:
// - libpulse's threaded main loop runs every libpulse callback on its own thread (the loop
//   thread) with the loop lock held: context and stream state, operation results, stream data
//   and server events. Those callbacks copy results, wake waiting threads and call the user's
//   data, error and change callbacks — nothing else.
// - Every other thread reaches libpulse only inside a Session, which holds the loop lock while
//   it lives and releases it only while waiting for the server. Never open a Session on the
//   loop thread (that is, inside any callback).
// - The loop lock is the only lock of this module, so user callbacks run with it held.
//
// A server that is not running or went away is a normal state: open() then fails with the
// reason, and the next open() after the server is back connects again. A server that does not
// answer (stopped, wedged) costs a caller at most kServerTimeout per Session; what was asked is
// then dropped and the call fails with "Timeout". Change listeners hear
// about server events (sinks, sources, defaults, record streams) and about the connection being lost or made.
// Nothing ever starts a sound server.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "audio_host/pulse_handles.h"

namespace kestova::audio_host::pulse {

inline constexpr std::chrono::seconds kServerTimeout{3};
using Deadline = std::chrono::steady_clock::time_point;

// With the loop lock held: releases it until a libpulse callback wakes the waiting threads or
// `deadline` passes. False once the deadline has passed.
[[nodiscard]] bool wait_until(pa_threaded_mainloop* loop, Deadline deadline);

class PulseConnection final {
 public:
  PulseConnection() = default;
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  class Session;

  // Locks the loop and makes sure the context is ready, connecting when needed. The error is
  // libpulse's text of why the server cannot be reached.
  [[nodiscard]] std::expected<Session, std::string> open();

  using ListenerId = std::uint64_t;
  // `on_change` runs on the loop thread until remove_listener(id) returns.
  [[nodiscard]] ListenerId add_listener(std::function<void()> on_change);
  void remove_listener(ListenerId id);
  // True while the context is ready and subscribed: listeners hear of every change. Any thread.
  [[nodiscard]] bool notifying() const { return was_ready_; }

 private:
  pa_threaded_mainloop* loop();
  std::expected<void, std::string> connect_locked(Deadline deadline);
  void notify_listeners_locked();
  static void on_context_state(pa_context* context, void* self);
  static void on_server_event(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self);

  std::once_flag loop_started_;
  MainloopHandle loop_;
  // Guarded by the loop lock:
  ContextHandle context_;
  std::atomic<bool> was_ready_ = false;  // also read without the lock
  bool failure_reported_ = false;
  std::map<ListenerId, std::function<void()>> listeners_;
  ListenerId next_listener_ = 1;
};

// The loop lock, held with a ready context.
class PulseConnection::Session final {
 public:
  Session(Session&& other) noexcept;
  Session& operator=(Session&&) = delete;
  ~Session();

  [[nodiscard]] pa_context* context() const { return context_; }
  [[nodiscard]] pa_threaded_mainloop* loop() const { return loop_; }

  // Waits, the lock released meanwhile, until `operation` has finished. Fails when it could not
  // be started (null), was cancelled because the connection broke, or the session's time is up
  // (then it is cancelled: its callback never runs).
  [[nodiscard]] std::expected<void, std::string> await(pa_operation* operation);
  // Releases the lock until a libpulse callback wakes the waiting threads; false when the
  // session's time is up.
  [[nodiscard]] bool wait() { return wait_until(loop_, deadline_); }
  // libpulse's text for the last failure on this connection.
  [[nodiscard]] std::string error_text() const;

 private:
  friend class PulseConnection;
  Session(pa_threaded_mainloop* loop, Deadline deadline) : loop_(loop), deadline_(deadline) {}

  pa_threaded_mainloop* loop_;
  Deadline deadline_;
  pa_context* context_ = nullptr;
};

}  // namespace kestova::audio_host::pulse
