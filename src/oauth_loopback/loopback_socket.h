#pragma once
// The loopback receiver's TCP sockets: a listener polled without blocking and the connections it
// accepts. Each object owns its descriptor; any one thread may use an object at a time.
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::oauth_loopback {

class CallbackConnection final {
 public:
  explicit CallbackConnection(int fd) : fd_(fd) {}
  CallbackConnection(CallbackConnection&& other) noexcept;
  CallbackConnection& operator=(CallbackConnection&&) = delete;
  ~CallbackConnection();

  // One read of at most `max_bytes`, waiting at most `limit` for the first byte. Empty when the
  // peer sent nothing in time, closed the connection, or the read failed.
  [[nodiscard]] std::string read_once(std::size_t max_bytes, std::chrono::milliseconds limit);
  // Writes all of `bytes`, retrying interrupted writes; false when a write failed.
  bool write_all(std::string_view bytes);

 private:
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
  explicit CallbackListener(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace kestova::oauth_loopback
