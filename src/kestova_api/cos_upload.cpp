/*
 * Uploads one base64-encoded object to a bucket with a signed PUT. Settings, payload and endpoint
 * are checked before a client is created, and the signature covers the same host and content type
 * that go out as headers. The URL and the signed path come from one key but are built separately,
 * since only the URL is percent-encoded. A status outside 200 to 299 becomes an error text, and a
 * success becomes a record of where the object lies and how large it is.
 */
#include "kestova_api/cos_upload.h"

#include <algorithm>
#include <chrono>

#include "common/ascii.h"
#include "common/base64.h"
#include "common/unicode_text.h"
#include "kestova_api/cos_settings.h"
#include "kestova_api/cos_signature.h"
#include "kestova_api/curl_request.h"
#include "kestova_api/diagnostic_line.h"
#include "kestova_api/http_status.h"
#include "lib/text.h"

namespace kestova::kestova_api {
namespace {

constexpr std::chrono::seconds kUploadTimeout{120};

// Standard base64 whose padding may not be left out.
std::expected<std::string, std::string> decode_padded_base64(std::string_view text) {
  // "QQ==" passes on to the decoder, while "QQ" is refused with length 2.
  if (text.size() % 4 != 0)
    return std::unexpected(text::concat("invalid input length ", text.size(), " (padding is required)"));
  return decode_base64(text);
}

// The URL path of an object: each segment of the key percent-encoded, the slashes kept.
std::string object_url_path(std::string_view key) {
  std::string path;
  // "docs/a b.txt" gives "/docs/a%20b.txt". An empty key gives "/", and an empty segment is kept,
  // so "a//b" keeps both slashes.
  for (std::size_t start = 0;;) {
    const std::size_t slash = key.find('/', start);
    path += '/';
    path += percent_encode(key.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return path;
    start = slash + 1;
  }
}

// Whether `host` ("name" or "name:port") names this computer. The host of a bucket is always
// a name ("{bucket}.cos.{region}.{domain}"), so only names under "localhost" are loopback.
bool is_loopback_host(std::string_view host) {
  // The port is cut off first, so "localhost:8080" counts as "localhost". The dot in the suffix
  // test keeps a name such as "notlocalhost" out.
  const std::string name = ascii::lower(host.substr(0, host.find(':')));
  return name == "localhost" || name.ends_with(".localhost");
}

std::int64_t unix_seconds_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // A clock set before 1970 gives 0, not a negative start time.
  return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

}  // namespace

std::expected<CosUploadResult, std::string> upload_cos_object(const CosUploadRequest& request) {
  auto settings = read_cos_settings();
  if (!settings) return std::unexpected(settings.error());

  // Trimmed before the length test, so a line break at the end does not upset the multiple of
  // four.
  auto payload = decode_padded_base64(unicode::trim_white_space(request.body_base64));
  if (!payload)
    return std::unexpected(text::concat("Invalid upload payload (base64 decode failed): ", payload.error()));

  const CosEndpoint endpoint = read_cos_endpoint();
  const std::string host = text::concat(settings->bucket, ".cos.", settings->region, '.', endpoint.domain);
  // Drops all leading slashes. For a key of slashes only, the search gives npos; taking the
  // smaller value makes substr return an empty string, where npos itself would make it throw.
  const std::string key =
      request.object_key.substr(std::min(request.object_key.find_first_not_of('/'), request.object_key.size()));
  // Signed requests and their bodies leave the computer only over TLS.
  if (endpoint.scheme == "http" && !is_loopback_host(host)) {
    return std::unexpected(text::concat(
        "KESTOVA_COS_SCHEME=http is allowed only for a store on this computer, not for ", host, "; use https"));
  }
  const std::string url = text::concat(endpoint.scheme, "://", host, object_url_path(key));
  // The signature is made over the decoded path, so the key goes in without percent-encoding and
  // with exactly one slash added in front.
  const std::string path = text::concat('/', key);
  // The struct holds only views, so the strings behind them have to live until the call returns.
  const std::string authorization = cos_authorization({.secret_id = settings->secret_id,
                                                       .secret_key = settings->secret_key,
                                                       .path = path,
                                                       .content_type = request.content_type,
                                                       .host = host,
                                                       .start_seconds = unix_seconds_now()});

  auto put = CurlRequest::create(url, kUploadTimeout);
  if (!put) return std::unexpected(text::concat("Failed to create HTTP client: ", put.error()));

  // Taken now because the payload is moved into the request below, and the result still needs its
  // size.
  const std::uint64_t size = payload->size();
  write_diagnostic_line(text::concat("[cos] uploading ", key, " (", size, " bytes) to ", host));

  // Host is set explicitly so that the header sent equals the signed one, including a port if the
  // domain has one.
  const std::pair<std::string_view, std::string_view> headers[] = {
      {"Authorization", authorization}, {"Host", host}, {"Content-Type", request.content_type}};
  put->set_method("PUT");
  for (const auto& [name, value] : headers) {
    // The error leaves the value out: it may carry credentials.
    if (!is_valid_header(name, value)) {
      return std::unexpected(text::concat("COS upload request failed: invalid value of the ", name, " header"));
    }
    put->add_header(name, value);
  }
  put->set_body(std::move(*payload));

  const auto sent = put->perform();
  // A failure after the response head is let through, so the status alone decides: a 2xx answer
  // whose body broke off still counts as uploaded.
  if (!sent && !sent.error().after_head) {
    return std::unexpected(text::concat("COS upload request failed: ", sent.error().message));
  }
  const long status = put->status();
  if (status < 200 || status > 299) {
    // The answer's text is quoted only if it arrived whole; otherwise the message ends after the
    // status.
    const std::string body = sent ? unicode::to_valid_utf8(put->body()) : std::string();
    return std::unexpected(text::concat("COS upload failed (", status, ' ', reason_phrase(status), "): ", body));
  }
  // Returns the key as stored, without the leading slashes the caller may have given.
  return CosUploadResult{settings->bucket, key, url, size};
}

Json to_json(const CosUploadResult& result) {
  return Json{{"bucket", result.bucket},
              {"objectKey", result.object_key},
              {"url", result.url},
              {"sizeBytes", result.size_bytes}};
}

}  // namespace kestova::kestova_api
