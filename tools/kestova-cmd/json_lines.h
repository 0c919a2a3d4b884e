#pragma once
// Serialised JSON-lines output shared by command replies (any thread) and events.
#include <cstdio>
#include <mutex>
#include <string_view>

#include "lib/json.h"

namespace kestova::cmd {

class JsonLinesOut final {
 public:
  void write(const Json& line) { write_line(line.dump(-1, ' ', false, Json::error_handler_t::replace)); }
  // `text` is one JSON document on one line.
  void write_line(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  void flush() {
    std::lock_guard lock(mutex_);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
};

}  // namespace kestova::cmd
