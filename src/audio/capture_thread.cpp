/*
 * Puts a capture thread to sleep until its stop token is triggered, without polling.
 */
#include "audio/capture_thread.h"

#include <condition_variable>
#include <mutex>

namespace kestova::audio {

void wait_until_stopped(std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any stopped;
  std::unique_lock lock(mutex);
  // The predicate is never true, so a spurious wake-up waits again and only a stop request
  // returns.
  stopped.wait(lock, stop, [] { return false; });
}

}  // namespace kestova::audio
