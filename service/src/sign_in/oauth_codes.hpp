// Single-use authorization codes of the provider stand-ins. Only a hash of each code
// is stored; a code is bound to its provider, redirect URI, state and, when the client sent
// one, its proof key's challenge.
#pragma once

#include "storage/db.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestova {

inline constexpr std::int64_t kCodeLifetimeSeconds = 300;

struct RedeemedCode {
  std::int64_t user_id = 0;
  std::string redirect_uri;
  std::string state;
  std::optional<std::string> code_challenge;
};

[[nodiscard]] std::string issue_code(Db& db, const std::string& provider, std::int64_t user_id,
                                     const std::string& redirect_uri, const std::string& state,
                                     const std::optional<std::string>& code_challenge);
// Marks the code used; empty when it is unknown, already used, expired or of another provider.
[[nodiscard]] std::optional<RedeemedCode> redeem_code(Db& db, const std::string& provider, const std::string& code);

}  // namespace kestova
