/*
 * Wraps OpenSSL's EVP interface for two jobs: checking an Ed25519 signature over bytes in memory,
 * and hashing a file with BLAKE2b-512. The unique_ptr deleters free the OpenSSL objects on every
 * early return. The verifier folds setup errors and a mismatch into false, while the hash function
 * returns its errors as text.
 */
#include "deep_links/openssl_ed25519.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace kestova::deep_links {
namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct MdFree {
  void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};

using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

}  // namespace

bool ed25519_verify(const Ed25519PublicKey& key, std::string_view message, const Ed25519Signature& signature) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  MdCtx ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) return false;
  // The digest argument stays null because Ed25519 does its own hashing; OpenSSL refuses a
  // separate digest for this key type.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  // OpenSSL answers 1 for a match, 0 for a mismatch and possibly a negative number for an error,
  // so the comparison with 1 keeps errors from counting as true.
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::expected<std::string, std::string> blake2b512_of_file(const std::filesystem::path& file) {
  std::unique_ptr<EVP_MD, MdFree> md(EVP_MD_fetch(nullptr, "BLAKE2B-512", nullptr));
  MdCtx ctx(EVP_MD_CTX_new());
  if (!md || !ctx || EVP_DigestInit_ex(ctx.get(), md.get(), nullptr) != 1) {
    return std::unexpected(std::string("BLAKE2b-512 is not available"));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::unexpected("Cannot read " + file.string());
  std::vector<char> chunk(1 << 16);
  // The last read usually comes up short and ends the loop, but its bytes still count: a file of
  // 70,000 bytes is hashed as 65,536 and then 4,464.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.gcount() > 0 && EVP_DigestUpdate(ctx.get(), chunk.data(), static_cast<std::size_t>(in.gcount())) != 1) {
      return std::unexpected(std::string("BLAKE2b-512 failed"));
    }
  }
  // Reaching the end also sets failbit, so only badbit marks a real read error.
  if (in.bad()) return std::unexpected("Cannot read " + file.string());
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), &size) != 1) {
    return std::unexpected(std::string("BLAKE2b-512 failed"));
  }
  digest.resize(size);
  return digest;
}

}  // namespace kestova::deep_links
