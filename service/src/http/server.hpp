// The loopback listener: HTTP/1.1 with keep-alive, and the upgrade of the live
// transcript path to a WebSocket. Each connection runs on its own strand.
#pragma once

#include <boost/asio/io_context.hpp>

#include <cstdint>

namespace kestova {

struct App;

// Signed-in and test routes take bodies up to 10 MiB; routes open to anyone (sign-in)
// take small ones, so a stranger cannot make the service hold much.
inline constexpr std::size_t kMaxBodyBytes = 10 * 1024 * 1024;
inline constexpr std::size_t kMaxPublicBodyBytes = 64 * 1024;
inline constexpr const char* kLiveSocketPath = "/api/v1/meeting-companion/ws";

// Binds 127.0.0.1:port (0 picks a free one), starts accepting and returns the bound port.
std::uint16_t start_http_server(boost::asio::io_context& ioc, App& app, std::uint16_t port);

}  // namespace kestova
