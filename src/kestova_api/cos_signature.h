#pragma once
// The request signature of the Tencent Cloud COS XML API (HMAC-SHA1 variant), for a PUT that
// signs the headers content-type and host and no URL parameters.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestova::kestova_api {

struct CosPutToSign {
  std::string_view secret_id;
  std::string_view secret_key;
  std::string_view path;           // "/" followed by the object key
  std::string_view content_type;   // as sent
  std::string_view host;           // as sent
  std::int64_t start_seconds = 0;  // Unix time; the signature is valid for an hour from here
};

// The value of the Authorization header.
[[nodiscard]] std::string cos_authorization(const CosPutToSign& request);

// Every byte except A–Z, a–z, 0–9, "-", "_", ".", "~" as "%" and two upper-case hex digits.
[[nodiscard]] std::string percent_encode(std::string_view text);

}  // namespace kestova::kestova_api
