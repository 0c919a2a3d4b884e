#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for tests and the bench: one thread per connection,
// one request per connection. Each request is recorded, then answered as the handler says:
// after a delay, with any status, headers of arbitrary bytes and a body, cut short, endless, or
// not at all. With a TLS identity it speaks HTTPS.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kestova::testing {

class TlsIdentity;

struct ReceivedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received
  std::string body;

  // Values of a header, name case-insensitive, in the order received.
  [[nodiscard]] std::vector<std::string> values(std::string_view name) const;
};

struct ScriptedReply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::chrono::milliseconds delay{0};      // wait before answering
  bool drop = false;                       // close the connection instead of answering
  std::optional<std::size_t> body_cut_at;  // announce the whole body, close after this many bytes
  bool endless = false;                    // announce no length and send `body` over and over
};

class LoopbackServer final {
 public:
  // Called on connection threads, possibly at the same time.
  using Handler = std::function<ScriptedReply(const ReceivedRequest&)>;

  explicit LoopbackServer(Handler handler, const TlsIdentity* tls = nullptr);
  // Stops at once: waiting replies are abandoned and their connections closed.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // "http(s)://127.0.0.1:{port}" followed by `path`.
  [[nodiscard]] std::string url(std::string_view path) const;
  [[nodiscard]] std::vector<ReceivedRequest> received() const;

 private:
  void accept_loop();
  void serve(int fd);
  // False when the server stopped during the wait.
  bool wait_unless_stopped(std::chrono::milliseconds delay);

  Handler handler_;
  const TlsIdentity* tls_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::set<int> open_fds_;
  std::vector<ReceivedRequest> received_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, for as long as it lives.
class ClosedPort final {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  [[nodiscard]] std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace kestova::testing
