/*
 * Trades whole vectors under one lock; after a non-empty take the deliverer must take again, since
 * only an empty one sets idle_.
 */
#include "shell/sample_batch.h"

#include <utility>

namespace kestova::shell {

bool SampleBatch::push(PageSampleEvent event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
  return std::exchange(idle_, false);
}

std::vector<PageSampleEvent> SampleBatch::take() {
  std::lock_guard lock(mutex_);
  if (events_.empty()) idle_ = true;
  return std::exchange(events_, {});
}

}  // namespace kestova::shell
