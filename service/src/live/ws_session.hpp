// The live transcript socket: one per client connection, authorised by the
// access_token query parameter, speaking JSON text frames in both directions.
#pragma once

#include "http/types.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <string>

namespace kestova {

struct App;

// Takes over an accepted connection whose request asks for a WebSocket upgrade; `pipelined`
// is what the client sent after the request and was already read. connection_slot (the
// listener's count of open connections) is held until it closes.
void start_live_socket(boost::asio::ip::tcp::socket&& socket, App& app,
                       boost::beast::http::request<boost::beast::http::string_body> upgrade, const Request& req,
                       std::string pipelined, std::shared_ptr<void> connection_slot);

}  // namespace kestova
