#pragma once
// A throw-away TLS identity for loopback servers: a fresh P-256 key and a self-signed
// certificate for 127.0.0.1 (subject alternative name included), valid for an hour. No system
// trust store knows it, so a client that verifies certificates refuses it.
#include <openssl/ssl.h>
#include <string>

namespace kestova::testing {

class TlsIdentity final {
 public:
  TlsIdentity();
  ~TlsIdentity();
  TlsIdentity(const TlsIdentity&) = delete;
  TlsIdentity& operator=(const TlsIdentity&) = delete;

  [[nodiscard]] SSL_CTX* server_context() const { return context_; }
  // The certificate in PEM, for a client that is told to trust it.
  [[nodiscard]] const std::string& certificate_pem() const { return certificate_pem_; }

 private:
  SSL_CTX* context_ = nullptr;
  std::string certificate_pem_;
};

}  // namespace kestova::testing
