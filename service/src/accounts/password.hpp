// Salted password hashes (PBKDF2-HMAC-SHA256). Only the hash text is ever stored.
#pragma once

#include <string>
#include <string_view>

namespace kestova {

// "pbkdf2_sha256$ITERATIONS$SALT$HASH" with base64url salt and hash.
[[nodiscard]] std::string hash_password(std::string_view password);
[[nodiscard]] bool verify_password(std::string_view password, std::string_view stored);

}  // namespace kestova
