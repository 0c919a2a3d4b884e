/*
 * Counts waiting and running jobs together to admit or refuse new ones, and runs them on an Asio
 * thread pool.
 */
#include "app/work_pool.hpp"

#include <boost/asio/post.hpp>

namespace kestova {

WorkPool::WorkPool(std::size_t threads, std::size_t capacity) : pool_(threads), capacity_(capacity) {}

WorkPool::~WorkPool() { stop(); }

bool WorkPool::try_submit(std::function<void()> job) {
  if (stopping_.load()) return false;
  // fetch_add returns the old count: with capacity 8, 7 admits the eighth job, while 8 is refused
  // and undone.
  if (pending_.fetch_add(1) >= capacity_) {
    pending_.fetch_sub(1);
    return false;
  }
  boost::asio::post(pool_, [this, job = std::move(job)] {
    job();
    pending_.fetch_sub(1);
  });
  return true;
}

void WorkPool::stop() {
  // Raised before the join, so running jobs can see the flag and end early.
  cancel();
  pool_.stop();
  pool_.join();
}

}  // namespace kestova
