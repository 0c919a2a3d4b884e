/*
 * Serves HTTP/1.1 to loopback clients, one session object per connection. The listener accepts a
 * socket, takes a slot from the connection limits and starts a session, or refuses the socket at
 * once. A session then loops: it reads a header, checks host and token, reads the body, gets an
 * answer from the router and writes it before the next header is read. Handlers may run on the
 * work pool, but the stream is touched only on the connection's strand. Each pending operation
 * holds a shared pointer to its session, so a session ends when it starts no further operation.
 */
#include "http/server.hpp"

#include "app/app.hpp"
#include "common/time_util.hpp"
#include "http/beast_request.hpp"
#include "http/connection_limits.hpp"
#include "live/ws_session.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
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

// A request's header must arrive whole within this, and its body within the next limit:
// a peer that trickles bytes holds its connection for seconds, not minutes.
constexpr auto kHeaderTimeLimit = std::chrono::seconds(10);
constexpr auto kBodyTimeLimit = std::chrono::seconds(30);
constexpr auto kWriteTimeLimit = std::chrono::seconds(30);
constexpr std::size_t kMaxConnections = 512;
constexpr std::size_t kMaxConnectionsPerPeer = kMaxConnections / 2;

// Whole units only, rounded down: 65536 gives "64 KiB", and 1.5 MiB would give "1 MiB".
std::string size_text(std::size_t bytes) {
  return bytes >= 1024 * 1024 ? std::to_string(bytes / (1024 * 1024)) + " MiB" : std::to_string(bytes / 1024) + " KiB";
}

class HttpSession final : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket&& socket, App& app, ConnectionLimits::Slot slot)
      : stream_(std::move(socket)), timer_(stream_.get_executor()), app_(app), slot_(std::move(slot)) {}

  // Needs an owning shared_ptr, so it can't be called from the constructor. Dispatching puts the
  // first read on the strand, where the later steps run too.
  void run() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
  }

 private:
  void read() {
    // A parser handles one message, so each request gets a new one. buffer_ is kept, because it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(kMaxBodyBytes);  // the route's own limit is set once its header is known
    parser_->header_limit(32 * 1024);
    // After a kept-alive answer this also bounds the idle wait for the next request.
    stream_.expires_after(kHeaderTimeLimit);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
  }

  // Before any body is read: signed-in routes need a valid token (a stranger cannot make
  // the service hold 10 MiB), and the body limit is the route's. Clients that send
  // "Expect: 100-continue" (libcurl does for large bodies) get the go-ahead only then.
  void on_header(beast::error_code ec) {
    if (ec) return on_read(ec);
    const auto& head = parser_->get();
    if (!is_loopback_host(head[http::field::host])) {
      // The body is still unread. On a reused connection its bytes would be parsed as the next
      // request.
      keep_alive_ = false;
      return send(service_error(421, "This service answers only to 127.0.0.1, localhost and [::1]"), nullptr);
    }
    const RouteInfo route = app_.router.lookup(upper_case(head.method_string()), decoded_path(head.target()));
    if (route.found && route.access == Access::session) {
      const auto claims = app_.jwt.verify(bearer_token(head[http::field::authorization]), now_seconds());
      if (!claims) {
        keep_alive_ = false;
        return send(Router::error(route.style, 401, token_error_message(claims.error())), nullptr);
      }
    }
    // Session and test routes get 10 MiB; public routes and unknown paths get 64 KiB. Set before
    // the length check, because the 413 text prints this value.
    body_limit_ = route.found && route.access != Access::public_route ? kMaxBodyBytes : kMaxPublicBodyBytes;
    if (parser_->content_length().value_or(0) > body_limit_) return on_read(http::error::body_limit);
    parser_->body_limit(body_limit_);  // for chunked bodies
    stream_.expires_after(kBodyTimeLimit);
    auto read_body = [self = shared_from_this()] {
      http::async_read(self->stream_, self->buffer_, *self->parser_,
                       [self](beast::error_code ec, std::size_t) { self->on_read(ec); });
    };
    if (!beast::iequals(head[http::field::expect], "100-continue")) return read_body();
    // async_write keeps only a reference to the message, so the handler captures the pointer to
    // keep it alive. If the write fails, no body read starts and the session ends.
    auto go_ahead = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    http::async_write(stream_, *go_ahead, [go_ahead, read_body](beast::error_code ec, std::size_t) {
      if (!ec) read_body();
    });
  }

  // Ends the reading phase for failed headers, oversized declared lengths and finished bodies
  // alike. A peer that has gone or timed out gets no answer; other errors get one and end the
  // connection.
  void on_read(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted)
      return close();
    if (ec == http::error::body_limit) {
      keep_alive_ = false;
      return send(service_error(413, "Request body too large (limit " + size_text(body_limit_) + ")"), nullptr);
    }
    if (ec) {
      if (ec == net::error::eof || ec == net::error::connection_reset) return close();
      keep_alive_ = false;
      return send(service_error(400, "Malformed HTTP request"), nullptr);
    }

    auto raw = parser_->release();
    keep_alive_ = raw.keep_alive();
    // Shared, because a delay timer or a pool job can still need the request after this function
    // returns.
    auto req = std::make_shared<Request>(to_request(raw));

    if (beast::websocket::is_upgrade(raw)) {
      if (req->path != kLiveSocketPath) {
        keep_alive_ = false;
        return send(service_error(404, "Not found"), req.get());
      }
      // Upgrades never reach on_request below, so they are counted here.
      app_.hooks.count("GET " + req->path);
      // Clears the body deadline before the socket leaves this stream.
      stream_.expires_never();
      // Bytes read past the upgrade request are the client's first frames.
      std::string pipelined = beast::buffers_to_string(buffer_.data());
      // The slot leaves with the socket, so the end of this session doesn't release it. No
      // operation is started afterwards, which lets the session go.
      start_live_socket(stream_.release_socket(), app_, std::move(raw), *req, std::move(pipelined), std::move(slot_));
      return;
    }

    // Answered ahead of the hooks, so a preflight is neither delayed nor failed by them.
    if (auto pre = app_.cors.preflight(*req)) return send(std::move(*pre), req.get());

    const FaultDecision fault = app_.hooks.on_request(*req);
    if (fault.delay_ms > 0) {
      // A timer rather than a sleep, which would block the I/O thread for other connections.
      timer_.expires_after(std::chrono::milliseconds(fault.delay_ms));
      timer_.async_wait([self = shared_from_this(), req, fault](beast::error_code) { self->answer(req, fault); });
      return;
    }
    answer(req, fault);
  }

  // A forced status wins and skips the handler. Otherwise the handler runs here or on the pool,
  // and exactly one send follows in each case.
  void answer(const std::shared_ptr<Request>& req, const FaultDecision& fault) {
    const RouteInfo route = app_.router.lookup(req->method, req->path);
    if (fault.status) return send(Router::error(route.style, fault.status, fault.message), req.get());
    if (route.work == Work::io) return send(app_.router.dispatch(app_, *req), req.get());
    const bool queued = app_.work.try_submit([self = shared_from_this(), req] {
      Response res = self->app_.router.dispatch(self->app_, *req);
      // Back to the strand before sending: stream_ and keep_alive_ have no lock and must not be
      // touched from a pool thread.
      net::post(self->stream_.get_executor(),
                [self, req, res = std::move(res)]() mutable { self->send(std::move(res), req.get()); });
    });
    if (queued) return;
    Response busy = Router::error(route.style, 503, "The service is busy. Try again in a moment.");
    busy.headers.emplace_back("Retry-After", "2");
    send(std::move(busy), req.get());
  }

  // req is null when the request was refused before it was fully read; the answer then carries no
  // CORS headers.
  void send(Response res, const Request* req) {
    if (req) app_.cors.decorate(*req, res);
    // Every header value passes here, whichever handler made it: none may add header lines.
    const bool headers_valid = std::ranges::all_of(
        res.headers, [](const auto& h) { return valid_header_value(h.first) && valid_header_value(h.second); });
    if (!headers_valid) {
      std::cerr << "[service] refused a response header with a control character\n";
      // Replaces the whole response, so headers added by decorate are dropped as well.
      res = service_error(500, "Internal server error");
    }
    auto out = std::make_shared<http::response<http::string_body>>(http::status(res.status), 11);
    out->set(http::field::server, "kestova-local-service");
    if (!res.content_type.empty()) out->set(http::field::content_type, res.content_type);
    out->set(http::field::cache_control, "no-store");
    // insert keeps repeated names as separate lines, as several Set-Cookie headers need; set would
    // leave only the last.
    for (const auto& [name, value] : res.headers) out->insert(name, value);
    out->body() = std::move(res.body);
    out->keep_alive(keep_alive_);
    // Derives Content-Length from the body, so it must come after the body is set.
    out->prepare_payload();
    stream_.expires_after(kWriteTimeLimit);
    // The next read waits for this write, so pipelined requests are answered in order.
    http::async_write(stream_, *out, [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
      if (ec || !self->keep_alive_) return self->close();
      self->read();
    });
  }

  // Shuts only the sending side, so the peer can still read the last answer. The socket itself
  // closes when the session is destroyed.
  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  beast::tcp_stream stream_;
  net::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  App& app_;
  ConnectionLimits::Slot slot_;
  std::size_t body_limit_ = kMaxPublicBodyBytes;
  bool keep_alive_ = true;
};

// A connection beyond the limits gets a short answer and is closed at once.
void refuse(tcp::socket& socket) {
  // Content-Length is written by hand: the JSON is 66 bytes and the two must change together.
  static constexpr std::string_view kBusy =
      "HTTP/1.1 503 Service Unavailable\r\nServer: kestova-local-service\r\nContent-Type: application/json\r\n"
      "Retry-After: 2\r\nConnection: close\r\nContent-Length: 66\r\n\r\n"
      "{\"message\":\"Too many connections\",\"detail\":\"Too many connections\"}";
  beast::error_code ignored;
  // Runs inside the accept loop, so a peer that doesn't read must not block the write.
  socket.non_blocking(true, ignored);
  net::write(socket, net::buffer(kBusy), ignored);
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
}

// Either one accept or one back-off wait is pending, never both, so backoff_ needs no lock.
class Listener final : public std::enable_shared_from_this<Listener> {
 public:
  // These calls throw on failure, for example when the port is taken. The reuse option has to be
  // set before bind to have effect.
  Listener(net::io_context& ioc, App& app, tcp::endpoint endpoint)
      : ioc_(ioc), acceptor_(ioc), backoff_timer_(ioc), app_(app), limits_(make_limits()) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
  }

  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

  // One peer may hold at most half of what fits, so others still get in.
  static std::shared_ptr<ConnectionLimits> make_limits() {
    // A total of 100 allows 50 per peer; the full 512 allows 256.
    const std::size_t total = connection_budget(kMaxConnections);
    return std::make_shared<ConnectionLimits>(total, std::min(kMaxConnectionsPerPeer, total / 2));
  }

  void accept() {
    // The new socket is created on its own strand, which the session's stream and timer then
    // inherit.
    acceptor_.async_accept(net::make_strand(ioc_),
                           [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
                             if (ec == net::error::operation_aborted) return;
                             if (ec) return self->back_off(ec);
                             self->backoff_ = std::chrono::milliseconds(0);
                             self->admit(std::move(socket));
                             self->accept();
                           });
  }

 private:
  void admit(tcp::socket socket) {
    beast::error_code ec;
    // Fails if the peer has already gone; returning drops the socket before a slot is taken.
    const auto peer = socket.remote_endpoint(ec);
    if (ec) return;
    // The port is left out, so all connections from one address count together.
    auto slot = limits_->try_admit(peer.address().to_string());
    if (!slot) return refuse(socket);
    socket.set_option(tcp::no_delay(true), ec);
    std::make_shared<HttpSession>(std::move(socket), app_, std::move(slot))->run();
  }

  // Accept errors (out of descriptors, out of memory) do not go away by retrying at
  // once: wait, longer each time, so the loop does not spin.
  void back_off(const beast::error_code& ec) {
    if (backoff_.count() == 0) std::cerr << "[service] accept failed: " << ec.message() << "; backing off\n";
    // Waits grow 10, 20, 40 and so on to 640, then stay at 1000 ms. Zero means the last accept
    // succeeded, so only the first failure of a run is logged.
    backoff_ = std::min<std::chrono::milliseconds>(
        std::max<std::chrono::milliseconds>(backoff_ * 2, std::chrono::milliseconds(10)),
        std::chrono::milliseconds(1000));
    backoff_timer_.expires_after(backoff_);
    backoff_timer_.async_wait([self = shared_from_this()](beast::error_code wait_ec) {
      if (!wait_ec) self->accept();
    });
  }

  net::io_context& ioc_;
  tcp::acceptor acceptor_;
  net::steady_timer backoff_timer_;
  App& app_;
  std::shared_ptr<ConnectionLimits> limits_;
  std::chrono::milliseconds backoff_{0};
};

}  // namespace

std::uint16_t start_http_server(net::io_context& ioc, App& app, std::uint16_t port) {
  // The pending accept keeps the listener alive after this returns. app is held by reference and
  // must outlive it.
  auto listener = std::make_shared<Listener>(ioc, app, tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  listener->accept();
  return listener->port();
}

}  // namespace kestova
