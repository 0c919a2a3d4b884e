// Fault knobs and counters for tests. Present only when the service runs with
// --test-hooks; without it every call is a no-op and the /dev routes do not exist.
#pragma once

#include "http/types.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

class Router;

struct FaultRule {
  std::string method;  // empty: any
  std::string path;    // exact request path
  std::int64_t delay_ms = 0;
  unsigned status = 0;          // 0: answer normally (after the delay)
  std::string message;          // text of a forced answer
  std::int64_t remaining = -1;  // requests it still applies to; -1: until cleared
};

struct FaultDecision {
  std::int64_t delay_ms = 0;
  unsigned status = 0;
  std::string message;
};

struct WsFaults {
  // The socket that receives the Nth chunk from now reads no more, writes the results of its
  // track's earlier chunks and is dropped; the results of that chunk come after the drop.
  std::optional<std::int64_t> drop_after_chunks;
  std::int64_t refuse_resumes = 0;    // refuse this many of the next resumes
  std::int64_t started_delay_ms = 0;  // hold back every "meeting.started"
};

class TestHooks final {
 public:
  explicit TestHooks(bool enabled) : enabled_(enabled) {}
  [[nodiscard]] bool enabled() const { return enabled_; }

  // Counts the request and returns what the knobs make of it.
  [[nodiscard]] FaultDecision on_request(const Request& req);
  void count(const std::string& key);
  void add_rule(FaultRule rule);
  void set_ws_faults(const WsFaults& faults);
  void clear();
  [[nodiscard]] json stats() const;
  void reset_stats();

  // A calendar file served to the program's calendar reader; empty: none.
  void set_calendar(std::string text);
  [[nodiscard]] std::string calendar() const;

  [[nodiscard]] bool chunk_triggers_drop();
  [[nodiscard]] bool take_resume_refusal();
  [[nodiscard]] std::int64_t started_delay_ms() const;

 private:
  const bool enabled_;
  mutable std::mutex mutex_;
  std::vector<FaultRule> rules_;
  WsFaults ws_;
  std::map<std::string, std::int64_t> counts_;
  std::int64_t total_ = 0;
  std::string calendar_;
};

struct App;
void add_test_hook_routes(App& app);

}  // namespace kestova
