#pragma once
// Sample events on their way to the pages. Every message to a page costs its renderer far more
// than the bytes in it, so the events are gathered and a page gets them together, one message
// per tick of the deliverer. Any thread pushes; the deliverer (the main thread) takes. All
// members lock the batch's own mutex.
#include <mutex>
#include <vector>

#include "shell/sample_transport.h"

namespace kestova::shell {

class SampleBatch {
 public:
  // Adds an event. True when the deliverer is idle and must be woken for it.
  [[nodiscard]] bool push(PageSampleEvent event);
  // The events gathered since the last take, oldest first. When there are none the deliverer
  // counts as idle: the next push wakes it.
  [[nodiscard]] std::vector<PageSampleEvent> take();

 private:
  std::mutex mutex_;
  std::vector<PageSampleEvent> events_;
  bool idle_ = true;
};

}  // namespace kestova::shell
