#pragma once
// A minisign-format signing key made for one test with OpenSSL: the public key and signatures
// in the encodings the release manifest and the program use (base64 of the key file and of
// the signature file).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::testing {

class TestSigningKey final {
 public:
  TestSigningKey();  // a fresh Ed25519 key pair with a random key id
  ~TestSigningKey();
  TestSigningKey(const TestSigningKey&) = delete;
  TestSigningKey& operator=(const TestSigningKey&) = delete;

  // Base64 of "untrusted comment: …\n" + base64("Ed" + key id + public key) + "\n".
  [[nodiscard]] std::string public_key() const;

  struct Signing {
    bool prehashed = false;  // "ED": sign BLAKE2b-512 of the data
    std::string trusted_comment = "timestamp:1765700000\tfile:kestova-penvale_9.0.0_amd64.deb";
    // When set, the signature file carries this trusted comment instead of the signed one.
    std::optional<std::string> shown_comment;
  };
  // Base64 of the four-line signature file for `data`.
  [[nodiscard]] std::string sign(std::string_view data, const Signing& how) const;
  [[nodiscard]] std::string sign(std::string_view data) const { return sign(data, Signing{}); }

  std::array<std::uint8_t, 8> key_id{};

 private:
  [[nodiscard]] std::string raw_signature(std::string_view message) const;
  struct Key;
  std::unique_ptr<Key> key_;
};

// Standard base64 with padding.
[[nodiscard]] std::string encode_base64(std::string_view bytes);

}  // namespace kestova::testing
