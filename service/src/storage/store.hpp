// The service's one database connection behind one lock.
// Every repository function takes the Db& handed out by Store::run, so a caller holds
// the lock for exactly one unit of work and never nests two.
#pragma once

#include "storage/db.hpp"
#include "storage/schema.hpp"

#include <mutex>
#include <string>

namespace kestova {

class Store final {
 public:
  explicit Store(const std::string& path) : db_(path) { migrate(db_); }

  template <class F>
  auto run(F&& f) {
    std::lock_guard lock(mutex_);
    return f(db_);
  }

  // Runs f inside one transaction; rolled back when f throws.
  template <class F>
  auto transaction(F&& f) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    if constexpr (std::is_void_v<decltype(f(db_))>) {
      f(db_);
      tx.commit();
    } else {
      auto result = f(db_);
      tx.commit();
      return result;
    }
  }

 private:
  std::mutex mutex_;
  Db db_;
};

}  // namespace kestova
