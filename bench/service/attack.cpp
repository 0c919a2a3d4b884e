#include "attack.hpp"

#include "service_client.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

namespace kestova::bench {
namespace {

using namespace std::chrono_literals;

std::string oversized_request(const std::string& token) {
  std::string head = "POST /api/v1/meeting-companion/meetings HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + "Content-Type: application/json\r\nContent-Length: 209715200\r\n\r\n[[[[[[[[";
}

}  // namespace

Attack::Attack(std::uint16_t port, std::string token, std::size_t slow_connections)
    : port_(port), token_(std::move(token)), slow_connections_(slow_connections) {
  threads_.emplace_back([this] { hold_slow_connections(); });
  threads_.emplace_back([this] { send_oversized_bodies(); });
  threads_.emplace_back([this] { probe(); });
}

Attack::~Attack() { stop(); }

AttackFigures Attack::stop() {
  stopping_ = true;
  threads_.clear();  // joins
  AttackFigures figures{slow_opened_, oversized_, probe_ms_};
  std::sort(figures.probe_ms.begin(), figures.probe_ms.end());
  return figures;
}

// Keeps up to slow_connections half-sent headers open, adding a header byte to each every
// second; connections the service cuts off are replaced.
void Attack::hold_slow_connections() {
  std::vector<std::unique_ptr<test::RawConnection>> open;
  while (!stopping_) {
    std::erase_if(open, [](auto& c) { return !c->send("X"); });
    while (open.size() < slow_connections_ && !stopping_) {
      auto c = std::make_unique<test::RawConnection>(port_);
      c->set_send_timeout(100ms);
      if (!c->send("POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")) break;
      open.push_back(std::move(c));
      ++slow_opened_;
    }
    for (int i = 0; i < 10 && !stopping_; ++i) std::this_thread::sleep_for(100ms);
  }
}

// Announces 200 MiB bodies, with and without a valid token, and pushes bytes until refused.
void Attack::send_oversized_bodies() {
  const std::string filler(64 * 1024, '[');
  for (std::size_t n = 0; !stopping_; ++n) {
    test::RawConnection c(port_);
    c.set_send_timeout(200ms);
    if (!c.send(oversized_request(n % 2 ? token_ : ""))) continue;
    ++oversized_;
    for (int i = 0; i < 160 && !stopping_ && c.send(filler); ++i) {
    }
  }
}

void Attack::probe() {
  while (!stopping_) {
    const auto ms = test::probe_ms(port_);
    probe_ms_.push_back(ms ? double(*ms) : 10000.0);
    std::this_thread::sleep_for(100ms);
  }
}

}  // namespace kestova::bench
