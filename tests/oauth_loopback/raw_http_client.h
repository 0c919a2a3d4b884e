#pragma once
// A client for the loopback receiver tests that writes bytes exactly as given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::testing {

// A port on 127.0.0.1 that nothing listened on a moment ago.
[[nodiscard]] std::uint16_t unused_loopback_port();

class RawHttpClient final {
 public:
  explicit RawHttpClient(std::uint16_t port);  // connects to 127.0.0.1:port, or fails the test
  RawHttpClient(const RawHttpClient&) = delete;
  RawHttpClient& operator=(const RawHttpClient&) = delete;
  ~RawHttpClient();

  void send(std::string_view bytes);
  // Everything the server writes until it closes the connection, or nullopt when it neither
  // writes nor closes within `seconds`.
  [[nodiscard]] std::optional<std::string> read_until_closed(int seconds = 10);

 private:
  int fd_ = -1;
};

// Whether a listener could bind 127.0.0.1:port right now.
[[nodiscard]] bool loopback_port_is_free(std::uint16_t port);

// Whether 127.0.0.1:port becomes free within `seconds` (a listener closes just after its thread
// has handed over the outcome).
[[nodiscard]] bool loopback_port_frees(std::uint16_t port, int seconds = 10);

}  // namespace kestova::testing
