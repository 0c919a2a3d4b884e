// What a hostile local client can throw at the service while real meetings run: connections
// that send their header a byte at a time and never finish, and a stream of requests that
// announce bodies far over the limits and start sending them. Each runs on its own thread
// until stop(); a probe measures how long a plain request takes meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kestova::bench {

struct AttackFigures {
  std::size_t slow_connections_opened = 0;
  std::size_t oversized_requests = 0;
  std::vector<double> probe_ms;  // sorted; a failed probe counts as 10 000 ms
};

class Attack final {
 public:
  Attack(std::uint16_t port, std::string token, std::size_t slow_connections);
  ~Attack();
  Attack(const Attack&) = delete;
  Attack& operator=(const Attack&) = delete;

  AttackFigures stop();

 private:
  void hold_slow_connections();
  void send_oversized_bodies();
  void probe();

  const std::uint16_t port_;
  const std::string token_;
  const std::size_t slow_connections_;
  std::atomic<bool> stopping_ = false;
  std::atomic<std::size_t> slow_opened_ = 0;
  std::atomic<std::size_t> oversized_ = 0;
  std::vector<double> probe_ms_;  // written by the probe thread until it is joined
  std::vector<std::jthread> threads_;
};

}  // namespace kestova::bench
