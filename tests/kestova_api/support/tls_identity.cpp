/*
 * Generates a key and a certificate signed with that same key, then keeps the result in two forms:
 * PEM text for a client and a server context for the accepting side. The steps run in a fixed
 * order, because the signature has to cover the finished certificate. A failing OpenSSL call
 * throws through require, with the name of the step in the message.
 */
#include "kestova_api/support/tls_identity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <memory>
#include <stdexcept>

namespace kestova::testing {
namespace {

template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;

void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TLS identity: ") + what);
}

}  // namespace

TlsIdentity::TlsIdentity() {
  KeyPtr key(EVP_EC_gen("P-256"));
  require(key != nullptr, "key generation");

  CertPtr cert(X509_new());
  require(cert != nullptr, "certificate");
  // The version field counts from zero: 2 means X.509 v3, the version that has extensions.
  require(X509_set_version(cert.get(), 2) == 1, "version");
  require(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1) == 1, "serial");
  // Starting 60 seconds in the past makes the certificate valid from its first use.
  require(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60) != nullptr, "not before");
  require(X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600) != nullptr, "not after");
  require(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert.get());
  require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                     -1, 0) == 1,
          "subject");
  // Issuer and subject are the same name, as a self-signed certificate needs.
  require(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
  X509V3_CTX ext_ctx;
  X509V3_set_ctx_nodb(&ext_ctx);
  X509V3_set_ctx(&ext_ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  ExtPtr san(X509V3_EXT_conf_nid(nullptr, &ext_ctx, NID_subject_alt_name, "IP:127.0.0.1"));
  require(san != nullptr && X509_add_ext(cert.get(), san.get(), -1) == 1, "subject alternative name");
  // X509_sign returns the signature's size, not 1, hence the comparison with zero.
  require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

  BioPtr pem(BIO_new(BIO_s_mem()));
  require(pem != nullptr && PEM_write_bio_X509(pem.get(), cert.get()) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(pem.get(), &data);
  // Copies the text, since data points into memory that pem frees at the end of the constructor.
  certificate_pem_.assign(data, static_cast<std::size_t>(size));

  context_ = SSL_CTX_new(TLS_server_method());
  require(context_ != nullptr, "server context");
  require(SSL_CTX_use_certificate(context_, cert.get()) == 1 && SSL_CTX_use_PrivateKey(context_, key.get()) == 1,
          "server identity");
}

TlsIdentity::~TlsIdentity() { SSL_CTX_free(context_); }

}  // namespace kestova::testing
