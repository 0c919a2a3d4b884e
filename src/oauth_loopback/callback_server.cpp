#include "oauth_loopback/callback_server.h"

#include <algorithm>
#include <list>
#include <thread>
#include <vector>

#include "lib/text.h"
#include "oauth_loopback/callback_page.h"

namespace kestova::oauth_loopback {
namespace {

using Clock = std::chrono::steady_clock;

// A browser writes its request at once; a connection that sends no complete request within this
// is let go, so that idle connections cannot hold the receiver.
constexpr std::chrono::milliseconds kReadLimit{2000};
// Connections read at once; more wait in the listen queue until one is done.
constexpr std::size_t kMaxOpenConnections = 64;
// The longest single wait, so that the deadline is seen on time.
constexpr std::chrono::milliseconds kLongestWait{250};

struct OpenConnection {
  CallbackConnection connection;
  std::string bytes;
  Clock::time_point read_deadline;
};

bool request_is_complete(std::string_view bytes) {
  return bytes.size() >= kMaxRequestBytes || bytes.find("\r\n\r\n") != std::string_view::npos ||
         bytes.find("\n\n") != std::string_view::npos;
}

// The complete request of one connection, judged and answered; nullopt while the wait goes on.
std::optional<CaptureOutcome> answer(OpenConnection& open, const CallbackExpectations& expected) {
  const CallbackVerdict verdict = judge_callback(open.bytes, expected);
  switch (verdict.kind) {
    case CallbackVerdict::Kind::keep_waiting:
      return std::nullopt;
    case CallbackVerdict::Kind::not_found:
      (void)open.connection.write_all(http_response("404 Not Found", "Not Found"));
      return std::nullopt;
    case CallbackVerdict::Kind::refused:
      (void)open.connection.write_all(http_response("400 Bad Request", refusal_page_html(verdict.failure_text)));
      return std::nullopt;
    case CallbackVerdict::Kind::failure:
      return std::unexpected(verdict.failure_text);
    case CallbackVerdict::Kind::captured:
      (void)open.connection.write_all(http_response("200 OK", callback_page_html()));
      return verdict.captured;
  }
  return std::nullopt;
}

std::chrono::milliseconds until(Clock::time_point when) {
  return std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()),
                    std::chrono::milliseconds(0), kLongestWait);
}

void serve(CallbackListener listener, const ServerExpectations& expected, OutcomeChannel& channel) {
  const Clock::time_point deadline = Clock::now() + expected.lifetime;
  std::list<OpenConnection> open;
  while (true) {
    Clock::time_point next = deadline;
    std::vector<const CallbackConnection*> watched;
    for (const OpenConnection& each : open) {
      watched.push_back(&each.connection);
      next = std::min(next, each.read_deadline);
    }
    // While every place is taken, waiting connections stay queued and are not watched.
    wait_for_activity(open.size() < kMaxOpenConnections ? &listener : nullptr, watched, until(next));
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return channel.deliver(std::unexpected(std::string(kTimedOut)));
    while (open.size() < kMaxOpenConnections) {
      auto accepted = listener.accept_waiting();
      if (!accepted)
        return channel.deliver(std::unexpected(text::concat("OAuth callback server failed: ", accepted.error())));
      if (!*accepted) break;
      open.push_back({std::move(**accepted), {}, now + kReadLimit});
    }
    for (auto each = open.begin(); each != open.end();) {
      const bool still_open = each->connection.read_available(each->bytes, kMaxRequestBytes);
      const bool complete = request_is_complete(each->bytes) || (!still_open && !each->bytes.empty());
      if (complete) {
        if (auto outcome = answer(*each, expected.callback)) return channel.deliver(std::move(*outcome));
      }
      if (complete || !still_open || now >= each->read_deadline) {
        each = open.erase(each);
      } else {
        ++each;
      }
    }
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
