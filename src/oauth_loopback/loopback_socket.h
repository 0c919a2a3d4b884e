#pragma once
// The loopback receiver's TCP sockets: a listener polled without blocking and the connections it
// accepts, read without blocking so that one thread serves several at once. Each object owns its
// descriptor; any one thread may use an object at a time.
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestova::oauth_loopback {

class CallbackConnection final {
 public:
  explicit CallbackConnection(int fd) : fd_(fd) {}
  CallbackConnection(CallbackConnection&& other) noexcept;
  CallbackConnection& operator=(CallbackConnection&&) = delete;
  ~CallbackConnection();

  // Appends what has arrived, without waiting, while `into` holds fewer than `max_bytes`. False
  // once the peer has closed its side or the read failed.
  [[nodiscard]] bool read_available(std::string& into, std::size_t max_bytes);
  // Writes all of `bytes`, retrying interrupted writes; false when a write failed.
  bool write_all(std::string_view bytes);

 private:
  friend void wait_for_activity(const class CallbackListener*, std::span<const CallbackConnection* const>,
                                std::chrono::milliseconds);
  int fd_;
};

class CallbackListener final {
 public:
  // Binds and listens on the first address of `host` (a name is resolved; "[…]" is an IPv6
  // literal) that can be bound. The error is the system's reason.
  [[nodiscard]] static std::expected<CallbackListener, std::string> bind(const std::string& host, std::uint16_t port);
  CallbackListener(CallbackListener&& other) noexcept;
  CallbackListener& operator=(CallbackListener&&) = delete;
  ~CallbackListener();

  // A connection that is waiting, nullopt when none is, or the reason accepting failed.
  [[nodiscard]] std::expected<std::optional<CallbackConnection>, std::string> accept_waiting();

 private:
  friend void wait_for_activity(const CallbackListener*, std::span<const CallbackConnection* const>,
                                std::chrono::milliseconds);
  explicit CallbackListener(int fd) : fd_(fd) {}
  int fd_;
};

// Waits at most `limit` until a connection is waiting at `listener` (null: not watched) or one of
// `connections` has bytes or has closed.
void wait_for_activity(const CallbackListener* listener, std::span<const CallbackConnection* const> connections,
                       std::chrono::milliseconds limit);

}  // namespace kestova::oauth_loopback
