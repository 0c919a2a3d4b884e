#include "raw_http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestova::testing {
namespace {

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

// Binding port 0 makes the system choose a free port, and getsockname reads back which one. The
// port is released before returning, so another process could take it before the caller binds it.
std::uint16_t unused_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool loopback_port_is_free(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Without this option, connections that closed a moment ago could make the bind fail although no
  // listener is left.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = loopback(port);
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
  ::close(fd);
  return free;
}

bool loopback_port_frees(std::uint16_t port, int seconds) {
  // Tries 20 times a second with 50 ms between tries: the default 10 seconds give 200 tries, plus
  // a last one after the loop.
  for (int i = 0; i < seconds * 20; ++i) {
    if (loopback_port_is_free(port)) return true;
    ::usleep(50'000);
  }
  return loopback_port_is_free(port);
}

RawHttpClient::RawHttpClient(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address = loopback(port);
  EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << "connect to " << port;
}

RawHttpClient::~RawHttpClient() { ::close(fd_); }

void RawHttpClient::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // One call may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
    // connection into an error result; otherwise SIGPIPE would end the test program.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;  // the server may close before reading everything
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::optional<std::string> RawHttpClient::read_until_closed(int seconds) {
  std::string received;
  char buffer[4096];
  while (true) {
    pollfd ready{fd_, POLLIN, 0};
    // The time starts anew for each chunk, so it limits the silence between chunks, not the whole
    // read.
    if (::poll(&ready, 1, seconds * 1000) <= 0) return std::nullopt;
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    // A reset counts as a close too: a server that closes with unread input may cause one, and
    // what arrived before it is still returned.
    if (got <= 0) return received;
    received.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace kestova::testing
