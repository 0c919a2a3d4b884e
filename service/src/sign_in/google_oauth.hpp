// Google desktop sign-in transactions: a PKCE (S256) challenge stored at start, marked
// READY by the provider stand-in page, completed once with the matching verifier.
#pragma once

#include "storage/db.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestova {

struct GoogleTransaction {
  std::string id;
  std::string challenge;
  std::string status;  // "PENDING", "READY", "FAILED", "EXPIRED", "CONSUMED"
  std::optional<std::string> error_code;
  std::optional<std::int64_t> user_id;
  std::int64_t expires_at = 0;  // seconds since 1970
};

// Loads a transaction, turning a lapsed unfinished one into EXPIRED.
[[nodiscard]] std::optional<GoogleTransaction> load_google_transaction(Db& db, const std::string& id);

}  // namespace kestova
