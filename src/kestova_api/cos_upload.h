#pragma once
// Stores one object in a Tencent Cloud COS bucket with a signed PUT (upload_cos_object).
#include <cstdint>
#include <expected>
#include <string>

#include "lib/json.h"

namespace kestova::kestova_api {

struct CosUploadRequest {
  std::string object_key;    // leading "/" are dropped
  std::string content_type;  // sent as given
  std::string body_base64;   // standard alphabet, padded; white space at the ends is ignored
};

struct CosUploadResult {
  std::string bucket;
  std::string object_key;  // as stored, without leading "/"
  std::string url;
  std::uint64_t size_bytes = 0;
};

// Settings from the environment (cos_settings.h), one PUT on a fresh client with a 120-second
// time-out, a "[cos] uploading …" line on standard error. Returns the first failure met:
// settings, payload, client, transport ("COS upload request failed: …"), then a status outside
// 200–299 ("COS upload failed ({status} {reason}): {body}"). Blocks until the PUT has finished.
[[nodiscard]] std::expected<CosUploadResult, std::string> upload_cos_object(const CosUploadRequest& request);

// {bucket, objectKey, url, sizeBytes} in this order.
[[nodiscard]] Json to_json(const CosUploadResult& result);

}  // namespace kestova::kestova_api
