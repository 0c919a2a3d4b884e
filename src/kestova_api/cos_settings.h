#pragma once
// Settings of the object upload, read from the process environment at each call (the
// environment is filled from "runtime.env" at start-up).
//
//   secret id   TENCENT_COS_SECRET_ID
//   secret key  TENCENT_COS_SECRET_KEY
//   region      VITE_TENCENT_COS_REGION, else TENCENT_COS_REGION
//   bucket      VITE_TENCENT_COS_BUCKET, else TENCENT_COS_BUCKET
//   KESTOVA_COS_DOMAIN  the public service domain of virtual-hosted buckets, completing the
//                       host "{bucket}.cos.{region}.{domain}"; default "myqcloud.com". May carry a
//                       port ("localhost:8080").
//   KESTOVA_COS_SCHEME  "http" sends the upload without TLS (for a loopback test store);
//                       anything else, or unset, means "https".
#include <expected>
#include <string>

namespace kestova::kestova_api {

struct CosSettings {
  std::string secret_id;
  std::string secret_key;
  std::string region;
  std::string bucket;
};

// The four settings, trimmed. Fails with "{primary} (or {alternative}) is not set in
// .env.local" for the first one that is unset (a value that is not UTF-8 counts as unset), then
// with "Tencent COS credentials or bucket settings are incomplete." when one is empty.
[[nodiscard]] std::expected<CosSettings, std::string> read_cos_settings();

struct CosEndpoint {
  std::string scheme;  // "https" or "http"
  std::string domain;
};
[[nodiscard]] CosEndpoint read_cos_endpoint();

}  // namespace kestova::kestova_api
