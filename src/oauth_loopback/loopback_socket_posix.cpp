#include "oauth_loopback/loopback_socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "lib/text.h"

namespace kestova::oauth_loopback {
namespace {

// Gives the system's message with its number, for example "Address already in use (os error 98)"
// on Linux.
std::string system_reason(int error) {
  return text::concat(std::system_category().message(error), " (os error ", error, ")");
}

struct AddressListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// getaddrinfo takes an IPv6 literal without its URI brackets: "[::1]" becomes "::1", while
// "localhost" passes through unchanged.
std::string strip_brackets(const std::string& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

}  // namespace

CallbackConnection::CallbackConnection(CallbackConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

CallbackConnection::~CallbackConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool CallbackConnection::read_available(std::string& into, std::size_t max_bytes) {
  while (into.size() < max_bytes) {
    const std::size_t had = into.size();
    into.resize(max_bytes);
    const ssize_t got = ::recv(fd_, into.data() + had, max_bytes - had, MSG_DONTWAIT);
    into.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

bool CallbackConnection::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE would
    // by default end the program.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    // send may take only part of the data: if 300 of 1000 bytes went out, the next round starts at
    // byte 300.
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::expected<CallbackListener, std::string> CallbackListener::bind(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  // Both IPv4 and IPv6 results are wanted, since a name may resolve to either.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int rc = ::getaddrinfo(strip_brackets(host).c_str(), service.c_str(), &hints, &found); rc != 0) {
    return std::unexpected(std::string(::gai_strerror(rc)));
  }
  // Takes ownership of the list so that each return below frees it.
  const AddressList addresses(found);
  std::string reason = "no address to bind";
  for (const addrinfo* address = addresses.get(); address != nullptr; address = address->ai_next) {
    // SOCK_NONBLOCK makes accept_waiting return at once when nobody is waiting; SOCK_CLOEXEC keeps
    // programs started later from inheriting the port.
    const int fd =
        ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
    if (fd < 0) {
      reason = system_reason(errno);
      continue;
    }
    // Lets the port be bound again while connections of an earlier sign-in still linger in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, address->ai_addr, address->ai_addrlen) == 0 && ::listen(fd, 128) == 0) {
      return CallbackListener(fd);
    }
    // errno is read before close, which could overwrite it. When no address works, the caller gets
    // the reason of the last one tried.
    reason = system_reason(errno);
    ::close(fd);
  }
  return std::unexpected(reason);
}

CallbackListener::CallbackListener(CallbackListener&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

CallbackListener::~CallbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<std::optional<CallbackConnection>, std::string> CallbackListener::accept_waiting() {
  while (true) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return std::optional<CallbackConnection>(CallbackConnection(fd));
    if (errno == EINTR) continue;
    // A connection that was reset before it was taken is not a failure of the listener.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) return std::nullopt;
    return std::unexpected(system_reason(errno));
  }
}

void wait_for_activity(const CallbackListener* listener, std::span<const CallbackConnection* const> connections,
                       std::chrono::milliseconds limit) {
  std::vector<pollfd> watched;
  watched.reserve(connections.size() + 1);
  if (listener != nullptr) watched.push_back({listener->fd_, POLLIN, 0});
  for (const CallbackConnection* connection : connections) watched.push_back({connection->fd_, POLLIN, 0});
  // An interruption only shortens the wait; the caller loops anyway.
  (void)::poll(watched.data(), watched.size(), static_cast<int>(std::max<std::int64_t>(limit.count(), 0)));
}

}  // namespace kestova::oauth_loopback
