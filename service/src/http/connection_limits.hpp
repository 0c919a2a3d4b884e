// How many connections the listener holds at once, in all and per peer address, kept
// below the process's descriptor limit so accept() never runs out of descriptors.
// Thread rules: try_admit may be called from any thread; a Slot may be released anywhere.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kestova {

class ConnectionLimits final : public std::enable_shared_from_this<ConnectionLimits> {
 public:
  ConnectionLimits(std::size_t total, std::size_t per_peer);

  // Held for the life of a connection (also once it became a WebSocket).
  using Slot = std::shared_ptr<void>;
  // A slot for one more connection from peer, or nothing when a limit is reached.
  [[nodiscard]] Slot try_admit(const std::string& peer);

  [[nodiscard]] std::size_t total_limit() const { return total_limit_; }

 private:
  void release(const std::string& peer);

  const std::size_t total_limit_;
  const std::size_t per_peer_limit_;
  std::mutex mutex_;
  std::size_t total_ = 0;
  std::map<std::string, std::size_t> per_peer_;
};

// Raises the soft descriptor limit as far as the hard one allows (up to 8192), and returns
// how many connections fit below it with room left for the database, logs and accept().
[[nodiscard]] std::size_t connection_budget(std::size_t wanted);

}  // namespace kestova
