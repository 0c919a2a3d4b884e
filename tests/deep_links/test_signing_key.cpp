/*
 * Makes minisign-format keys and signatures with OpenSSL, so tests can produce both valid and
 * deliberately mismatched ones. The constructor creates the Ed25519 pair and a random key id;
 * public_key and sign then build the text files around raw bytes and encode the whole file in
 * base64 once more. Both put the current key_id into what they write, so changing that public
 * field changes later output but not the key pair.
 */
#include "deep_links/test_signing_key.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace kestova::testing {

struct TestSigningKey::Key {
  EVP_PKEY* pkey = nullptr;
  // EVP_PKEY_free accepts null, which is what remains when key generation fails.
  ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

// Lays out the 2-byte algorithm, the 8-byte id and the rest without separators: 42 bytes for a
// 32-byte public key, 74 for a 64-byte signature.
std::string with_key_id(std::string_view algorithm, const std::array<std::uint8_t, 8>& id, std::string_view rest) {
  std::string bytes(algorithm);
  bytes.append(reinterpret_cast<const char*>(id.data()), id.size());
  bytes.append(rest);
  return bytes;
}

}  // namespace

std::string encode_base64(std::string_view bytes) {
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // appends. Ten bytes give 4 * 4 + 1 = 17, and the resize below drops the NUL to leave 16.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int size =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(size));
  return out;
}

TestSigningKey::TestSigningKey() : key_(std::make_unique<Key>()) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  const bool made = ctx != nullptr && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &key_->pkey) == 1;
  EVP_PKEY_CTX_free(ctx);
  if (!made || RAND_bytes(key_id.data(), static_cast<int>(key_id.size())) != 1) {
    throw std::runtime_error("cannot make an Ed25519 test key");
  }
}

// Defined here because unique_ptr needs the complete Key to delete it.
TestSigningKey::~TestSigningKey() = default;

std::string TestSigningKey::public_key() const {
  std::string raw(32, '\0');
  std::size_t size = raw.size();
  EVP_PKEY_get_raw_public_key(key_->pkey, reinterpret_cast<unsigned char*>(raw.data()), &size);
  const std::string file =
      "untrusted comment: minisign public key for a test\n" + encode_base64(with_key_id("Ed", key_id, raw)) + "\n";
  return encode_base64(file);
}

std::string TestSigningKey::raw_signature(std::string_view message) const {
  std::string signature(64, '\0');
  std::size_t size = signature.size();
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The digest argument is null because Ed25519 hashes internally and takes the message in one
  // call.
  const bool signed_ok = ctx != nullptr && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
                         EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                                        reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!signed_ok) throw std::runtime_error("Ed25519 signing failed");
  return signature;
}

std::string TestSigningKey::sign(std::string_view data, const Signing& how) const {
  std::string message(data);
  if (how.prehashed) {
    unsigned char digest[64];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_blake2b512(), nullptr);
    message.assign(reinterpret_cast<const char*>(digest), size);
  }
  const std::string signature = raw_signature(message);
  // Signs the 64 raw signature bytes followed by the comment, which ties the comment to this
  // signature. It uses the signed comment even when another one is shown in the file.
  const std::string global = raw_signature(signature + how.trusted_comment);
  const std::string file = "untrusted comment: signature from a test key\n" +
                           encode_base64(with_key_id(how.prehashed ? "ED" : "Ed", key_id, signature)) + "\n" +
                           "trusted comment: " + how.shown_comment.value_or(how.trusted_comment) + "\n" +
                           encode_base64(global) + "\n";
  return encode_base64(file);
}

}  // namespace kestova::testing
