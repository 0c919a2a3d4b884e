#include "http/server.hpp"

#include "app/app.hpp"
#include "live/ws_session.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

namespace kestova {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

Request to_request(const http::request<http::string_body>& raw) {
  Request req;
  req.method = std::string(raw.method_string());
  std::transform(req.method.begin(), req.method.end(), req.method.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  req.target = std::string(raw.target());
  const auto q = req.target.find('?');
  req.path = percent_decode(std::string_view(req.target).substr(0, q), false);
  if (q != std::string::npos) req.query = parse_query(std::string_view(req.target).substr(q + 1));
  for (const auto& field : raw) {
    std::string name(field.name_string());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    req.headers[name] = std::string(field.value());
  }
  req.body = raw.body();
  return req;
}

class HttpSession final : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket&& socket, App& app) : stream_(std::move(socket)), timer_(stream_.get_executor()), app_(app) {}

  void run() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
  }

 private:
  void read() {
    parser_.emplace();
    parser_->body_limit(kMaxBodyBytes);
    parser_->header_limit(32 * 1024);
    stream_.expires_after(std::chrono::seconds(120));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
  }

  // Clients that send "Expect: 100-continue" (libcurl does for large bodies) wait for
  // the go-ahead before sending the body.
  void on_header(beast::error_code ec) {
    if (ec) return on_read(ec);
    auto read_body = [self = shared_from_this()] {
      http::async_read(self->stream_, self->buffer_, *self->parser_,
                       [self](beast::error_code ec, std::size_t) { self->on_read(ec); });
    };
    if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return read_body();
    auto go_ahead = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    http::async_write(stream_, *go_ahead, [go_ahead, read_body](beast::error_code ec, std::size_t) {
      if (!ec) read_body();
    });
  }

  void on_read(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted)
      return close();
    if (ec == http::error::body_limit) {
      keep_alive_ = false;
      return send(service_error(413, "Request body too large (limit 10 MiB)"), nullptr);
    }
    if (ec) {
      if (ec == net::error::eof || ec == net::error::connection_reset) return close();
      keep_alive_ = false;
      return send(service_error(400, "Malformed HTTP request"), nullptr);
    }

    auto raw = parser_->release();
    keep_alive_ = raw.keep_alive();
    auto req = std::make_shared<Request>(to_request(raw));

    if (beast::websocket::is_upgrade(raw)) {
      if (req->path != kLiveSocketPath) {
        keep_alive_ = false;
        return send(service_error(404, "Not found"), req.get());
      }
      app_.hooks.count("GET " + req->path);
      stream_.expires_never();
      start_live_socket(stream_.release_socket(), app_, std::move(raw), *req);
      return;
    }

    if (auto pre = app_.cors.preflight(*req)) return send(std::move(*pre), req.get());

    const FaultDecision fault = app_.hooks.on_request(*req);
    if (fault.delay_ms > 0) {
      timer_.expires_after(std::chrono::milliseconds(fault.delay_ms));
      timer_.async_wait([self = shared_from_this(), req, fault](beast::error_code) { self->answer(*req, fault); });
      return;
    }
    answer(*req, fault);
  }

  void answer(Request& req, const FaultDecision& fault) {
    Response res = fault.status ? Router::error(Router::style_for(req.path), fault.status, fault.message)
                                : app_.router.dispatch(app_, req);
    send(std::move(res), &req);
  }

  void send(Response res, const Request* req) {
    if (req) app_.cors.decorate(*req, res);
    auto out = std::make_shared<http::response<http::string_body>>(http::status(res.status), 11);
    out->set(http::field::server, "kestova-local-service");
    if (!res.content_type.empty()) out->set(http::field::content_type, res.content_type);
    out->set(http::field::cache_control, "no-store");
    for (const auto& [name, value] : res.headers) out->insert(name, value);
    out->body() = std::move(res.body);
    out->keep_alive(keep_alive_);
    out->prepare_payload();
    http::async_write(stream_, *out, [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
      if (ec || !self->keep_alive_) return self->close();
      self->read();
    });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  beast::tcp_stream stream_;
  net::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  App& app_;
  bool keep_alive_ = true;
};

class Listener final : public std::enable_shared_from_this<Listener> {
 public:
  Listener(net::io_context& ioc, App& app, tcp::endpoint endpoint) : ioc_(ioc), acceptor_(ioc), app_(app) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
  }

  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

  void accept() {
    acceptor_.async_accept(net::make_strand(ioc_),
                           [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
                             if (!ec) {
                               socket.set_option(tcp::no_delay(true), ec);
                               std::make_shared<HttpSession>(std::move(socket), self->app_)->run();
                             } else if (ec == net::error::operation_aborted) {
                               return;
                             }
                             self->accept();
                           });
  }

 private:
  net::io_context& ioc_;
  tcp::acceptor acceptor_;
  App& app_;
};

}  // namespace

std::uint16_t start_http_server(net::io_context& ioc, App& app, std::uint16_t port) {
  auto listener = std::make_shared<Listener>(ioc, app, tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  listener->accept();
  return listener->port();
}

}  // namespace kestova
