#pragma once
// The one Google sign-in waiting for the browser, shared by the four Google commands. Any
// thread; each method takes the lock once.
#include <mutex>
#include <optional>
#include <string>

namespace kestova::google_oauth {

struct PendingSignIn {
  std::string transaction_id;
  std::string completion_verifier;  // secret: sent only in the completion request
  std::string authorization_url;
  std::string api_base;
};

class PendingSignInSlot final {
 public:
  void hold(PendingSignIn pending);  // replaces any earlier one
  [[nodiscard]] std::optional<PendingSignIn> current() const;
  void clear();
  // Empties the slot only while it still holds `transaction_id`.
  void clear_if(const std::string& transaction_id);

 private:
  mutable std::mutex mutex_;
  std::optional<PendingSignIn> pending_;
};

}  // namespace kestova::google_oauth
