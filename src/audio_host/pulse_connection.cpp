#include "audio_host/pulse_connection.h"

#include <pulse/error.h>
#include <pulse/subscribe.h>
#include <pulse/timeval.h>

#include <iostream>
#include <stdexcept>

namespace kestova::audio_host::pulse {
namespace {

constexpr char kLogPrefix[] = "[audio-host] ";

// Fires at a waiter's deadline, so that a silent server cannot keep the thread asleep. The 0 means
// that the loop does not pause for the woken thread to respond.
void wake_waiters_at(pa_mainloop_api*, pa_time_event*, const timeval*, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void wake_waiters(pa_operation*, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

}  // namespace

// True means only that something woke the thread, possibly its own timer or an event meant for
// another waiter. Callers therefore loop, testing their condition before each wait; the call after
// the deadline returns false without sleeping.
bool wait_until(pa_threaded_mainloop* loop, Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  // Deadlines are on the steady clock, but loop timers take wall-clock time, so the remaining span
  // is added to the current time of day.
  timeval when;
  pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(left.count()));
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
  pa_time_event* timer = api->time_new(api, &when, &wake_waiters_at, loop);
  pa_threaded_mainloop_wait(loop);
  // The lock is held again once the wait returns, as freeing a loop event from this thread
  // requires.
  api->time_free(timer);
  return true;
}

PulseConnection::~PulseConnection() {
  // Without a loop there can be no context either.
  if (!loop_) return;
  pa_threaded_mainloop_lock(loop_.get());
  context_.reset();
  // The lock must be free before loop_ is destroyed, because stopping the loop joins its thread,
  // which needs the lock to finish.
  pa_threaded_mainloop_unlock(loop_.get());
}

pa_threaded_mainloop* PulseConnection::loop() {
  // A throw leaves the flag unset, so the next call tries again with a new loop.
  std::call_once(loop_started_, [this] {
    loop_.reset(pa_threaded_mainloop_new());
    if (!loop_) throw std::runtime_error("cannot start the PulseAudio loop");
    // Named before it starts: the loop's thread takes the name as it begins. Naming a running
    // loop renames the calling thread instead.
    pa_threaded_mainloop_set_name(loop_.get(), "pulse-loop");
    if (pa_threaded_mainloop_start(loop_.get()) < 0) throw std::runtime_error("cannot start the PulseAudio loop");
  });
  return loop_.get();
}

std::expected<PulseConnection::Session, std::string> PulseConnection::open() {
  pa_threaded_mainloop* const l = loop();
  pa_threaded_mainloop_lock(l);
  // The time starts once the lock is held and covers connecting as well: if that takes 1 of the 3
  // seconds, 2 remain for the caller's operations.
  Session session(l, std::chrono::steady_clock::now() + kServerTimeout);  // unlocks on every return below
  auto connected = connect_locked(session.deadline_);
  if (!connected) {
    // An outage is logged at its first failed open() only. The flag also makes the next success
    // log the recovery, after which a new outage is reported again.
    if (!failure_reported_) std::cerr << kLogPrefix << "cannot reach the sound server: " << connected.error() << '\n';
    failure_reported_ = true;
    return std::unexpected(connected.error());
  }
  if (failure_reported_) std::cerr << kLogPrefix << "connected to the sound server again\n";
  failure_reported_ = false;
  session.context_ = context_.get();
  // The move leaves the local session without a loop, so the lock passes to the caller still held.
  return session;
}

std::expected<void, std::string> PulseConnection::connect_locked(Deadline deadline) {
  // A context that is still connecting counts as good and is kept; only a failed or closed one is
  // replaced.
  if (!context_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get()))) {
    context_.reset(pa_context_new(pa_threaded_mainloop_get_api(loop_.get()), "Kestova Penvale"));
    if (!context_) return std::unexpected("cannot create a PulseAudio context");
    was_ready_ = false;
    pa_context_set_state_callback(context_.get(), &PulseConnection::on_context_state, this);
    pa_context_set_subscribe_callback(context_.get(), &PulseConnection::on_server_event, this);
    // A null server name selects libpulse's default server.
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      return std::unexpected(pa_strerror(pa_context_errno(context_.get())));
    }
  }
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context_.get());
    if (state == PA_CONTEXT_READY) return {};
    if (!PA_CONTEXT_IS_GOOD(state)) return std::unexpected(pa_strerror(pa_context_errno(context_.get())));
    if (!wait_until(loop_.get(), deadline)) {
      context_.reset();
      return std::unexpected(pa_strerror(PA_ERR_TIMEOUT));
    }
  }
}

PulseConnection::ListenerId PulseConnection::add_listener(std::function<void()> on_change) {
  pa_threaded_mainloop* const l = loop();
  pa_threaded_mainloop_lock(l);
  // Ids count up and are not reused, so removing an old id cannot hit a newer listener.
  const ListenerId id = next_listener_++;
  listeners_.emplace(id, std::move(on_change));
  pa_threaded_mainloop_unlock(l);
  return id;
}

void PulseConnection::remove_listener(ListenerId id) {
  pa_threaded_mainloop* const l = loop();
  pa_threaded_mainloop_lock(l);
  // Getting the lock means that no listener is running; an unknown id erases nothing.
  listeners_.erase(id);
  pa_threaded_mainloop_unlock(l);
}

void PulseConnection::notify_listeners_locked() {
  // Goes through the map in order of registration. A listener that added or removed one here would
  // disturb the loop.
  for (auto& [id, on_change] : listeners_) on_change();
}

void PulseConnection::on_context_state(pa_context* context, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY) {
    connection->was_ready_ = true;
    constexpr auto kMask =
        static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK |
                                            PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT);
    OperationHandle subscribed(pa_context_subscribe(context, kMask, nullptr, nullptr));
    connection->notify_listeners_locked();
  } else if (!PA_CONTEXT_IS_GOOD(state) && connection->was_ready_) {
    connection->was_ready_ = false;
    connection->notify_listeners_locked();
  }
  pa_threaded_mainloop_signal(connection->loop_.get(), 0);
}

void PulseConnection::on_server_event(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* self) {
  // What changed is not passed on, so a listener has to query the devices again.
  static_cast<PulseConnection*>(self)->notify_listeners_locked();
}

PulseConnection::Session::Session(Session&& other) noexcept
    : loop_(other.loop_), deadline_(other.deadline_), context_(other.context_) {
  // Leaves exactly one of the two sessions to unlock the loop.
  other.loop_ = nullptr;
}

PulseConnection::Session::~Session() {
  if (loop_) pa_threaded_mainloop_unlock(loop_);
}

std::expected<void, std::string> PulseConnection::Session::await(pa_operation* operation) {
  if (!operation) return std::unexpected(error_text());
  OperationHandle handle(operation);
  // Without this callback a finished operation would wake nobody, and the wait would last until
  // the deadline.
  pa_operation_set_state_callback(operation, &wake_waiters, loop_);
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
    if (!wait()) {
      // The operation's callback writes to locals of the caller, which disappear soon after this
      // returns, so it must not run later.
      pa_operation_cancel(operation);
      return std::unexpected(pa_strerror(PA_ERR_TIMEOUT));
    }
  }
  // Neither running nor done means cancelled, which libpulse does to pending operations when the
  // connection ends.
  if (pa_operation_get_state(operation) != PA_OPERATION_DONE) return std::unexpected(error_text());
  return {};
}

std::string PulseConnection::Session::error_text() const { return pa_strerror(pa_context_errno(context_)); }

}  // namespace kestova::audio_host::pulse
