#include "sign_in/pkce.hpp"

#include "common/crypto.hpp"

#include <regex>

namespace kestova {

bool is_s256_challenge(const std::string& text) {
  static const std::regex re("^[A-Za-z0-9_-]{43}$");
  return std::regex_match(text, re);
}

bool verifier_matches(const std::string& verifier, const std::string& challenge) {
  return crypto::equal_constant_time(crypto::base64url_encode(crypto::sha256(verifier)), challenge);
}

}  // namespace kestova
