/*
 * Guards one optional value with a mutex; readers get a copy, so their later work neither holds
 * the lock nor sees a replacement.
 */
#include "google_oauth/pending_sign_in.h"

namespace kestova::google_oauth {

void PendingSignInSlot::hold(PendingSignIn pending) {
  std::lock_guard lock(mutex_);
  pending_ = std::move(pending);
}

std::optional<PendingSignIn> PendingSignInSlot::current() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

void PendingSignInSlot::clear() {
  std::lock_guard lock(mutex_);
  pending_.reset();
}

// Comparing and clearing under one lock keeps a late finisher from wiping a newer sign-in.
void PendingSignInSlot::clear_if(const std::string& transaction_id) {
  std::lock_guard lock(mutex_);
  if (pending_ && pending_->transaction_id == transaction_id) pending_.reset();
}

}  // namespace kestova::google_oauth
