/*
 * Builds the Authorization value for an upload in two HMAC steps: the secret and the time window
 * give a signing key, which then signs a text holding the hash of the request description. The
 * signing key is used as its hex text, not as raw bytes. The service rebuilds the same strings to
 * compare, so separators, header order and letter case must stay exactly as they are.
 */
#include "kestova_api/cos_signature.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <array>
#include <stdexcept>

#include "common/ascii.h"
#include "lib/text.h"

namespace kestova::kestova_api {
namespace {

constexpr std::int64_t kValiditySeconds = 3600;
constexpr std::string_view kHexDigitsLower = "0123456789abcdef";
constexpr std::string_view kHexDigitsUpper = "0123456789ABCDEF";

std::string hex_lower(const unsigned char* bytes, std::size_t size) {
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kHexDigitsLower[bytes[i] >> 4];
    out += kHexDigitsLower[bytes[i] & 0x0F];
  }
  return out;
}

// Throws when OpenSSL fails, so no signature is built on an empty digest.
std::string sha1_hex(std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1) {
    throw std::runtime_error("SHA-1 digest failed");
  }
  return hex_lower(digest.data(), size);
}

std::string hmac_sha1_hex(std::string_view key, std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int size = 0;
  if (HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
           data.size(), mac.data(), &size) == nullptr) {
    throw std::runtime_error("HMAC-SHA1 failed");
  }
  return hex_lower(mac.data(), size);
}

}  // namespace

// A slash is encoded as well, "a/b" giving "a%2Fb", so a path has to be passed in segment by
// segment.
std::string percent_encode(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F too.
    const auto c = static_cast<unsigned char>(ch);
    if (ascii::is_alnum(ch) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHexDigitsUpper[c >> 4];
      out += kHexDigitsUpper[c & 0x0F];
    }
  }
  return out;
}

std::string cos_authorization(const CosPutToSign& request) {
  // A start of 1000 gives "1000;4600".
  const std::string key_time = text::concat(request.start_seconds, ';', request.start_seconds + kValiditySeconds);
  const std::string sign_key = hmac_sha1_hex(request.secret_key, key_time);
  // Names are in lower case and alphabetical order, and must match q-header-list below. Both
  // headers have to be sent with the very values signed here.
  const std::string header_string =
      text::concat("content-type=", percent_encode(request.content_type), "&host=", percent_encode(request.host));
  // The empty line between path and headers stands for the URL parameters, of which there are
  // none.
  const std::string http_string = text::concat("put\n", request.path, "\n\n", header_string, '\n');
  const std::string string_to_sign = text::concat("sha1\n", key_time, '\n', sha1_hex(http_string), '\n');
  const std::string signature = hmac_sha1_hex(sign_key, string_to_sign);
  return text::concat("q-sign-algorithm=sha1&q-ak=", request.secret_id, "&q-sign-time=", key_time,
                      "&q-key-time=", key_time,
                      "&q-header-list=content-type;host&q-url-param-list=&q-signature=", signature);
}

}  // namespace kestova::kestova_api
