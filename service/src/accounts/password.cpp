/*
 * Makes and checks password hashes that carry their own parameters. hash_password joins scheme,
 * iteration count, salt and hash with "$"; verify_password splits that text, derives again with
 * the stored salt and count, and compares the results. Since the count comes from the text,
 * raising kIterations leaves older hashes verifiable.
 */
#include "accounts/password.hpp"

#include "common/crypto.hpp"

#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

namespace kestova {
namespace {

constexpr int kIterations = 600000;  // PBKDF2-HMAC-SHA256 at today's recommended cost
constexpr std::size_t kHashBytes = 32;

std::string derive(std::string_view password, std::string_view salt, int iterations) {
  std::string out(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                        int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

// Empty parts are kept, so "a$$b" gives three. The views point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto pos = text.find(sep, start);
    parts.push_back(text.substr(start, pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

}  // namespace

std::string hash_password(std::string_view password) {
  // A fresh salt gives equal passwords different texts.
  const std::string salt = crypto::random_bytes(16);
  return "pbkdf2_sha256$" + std::to_string(kIterations) + "$" + crypto::base64url_encode(salt) + "$" +
         crypto::base64url_encode(derive(password, salt, kIterations));
}

bool verify_password(std::string_view password, std::string_view stored) {
  const auto parts = split(stored, '$');
  if (parts.size() != 4 || parts[0] != "pbkdf2_sha256") return false;
  int iterations = 0;
  try {
    // stoi throws on text without a number or out of int range; both count as a failed check, not
    // an error.
    iterations = std::stoi(std::string(parts[1]));
  } catch (const std::exception&) {
    return false;
  }
  const auto salt = crypto::base64url_decode(parts[2]);
  const auto hash = crypto::base64url_decode(parts[3]);
  // PBKDF2 needs at least one iteration, and the stored hash must be as long as what derive
  // returns.
  if (iterations < 1 || !salt || !hash || hash->size() != kHashBytes) return false;
  return crypto::equal_constant_time(derive(password, *salt, iterations), *hash);
}

}  // namespace kestova
