#include "deep_links/update_download.h"

#include <fstream>
#include <optional>

#include "kestova_api/curl_request.h"

namespace kestova::deep_links {
namespace {

using kestova_api::CurlRequest;
using namespace std::chrono_literals;

constexpr auto kManifestTimeout = 30s;
// A large package on a slow line may take long; a line that stops delivering fails sooner.
constexpr auto kDownloadTimeout = 60min;
constexpr auto kStallWindow = 60s;

constexpr long kNoContent = 204;

bool is_success(long status) { return status >= 200 && status < 300; }

std::string http_failure(long status) { return "The update server answered HTTP " + std::to_string(status) + "."; }

std::string megabytes(std::uint64_t bytes) { return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " MB"; }

// Whether a body with `received` bytes so far, and the announced length, stays within `limit`.
bool within(std::uint64_t received, const std::optional<std::uint64_t>& announced, std::uint64_t limit) {
  return received <= limit && (!announced || *announced <= limit);
}

}  // namespace

std::expected<std::optional<std::string>, std::string> fetch_text(const std::string& url) {
  auto request = CurlRequest::create(url, kManifestTimeout);
  if (!request) return std::unexpected("Could not reach the update server: " + request.error());
  request->fail_when_stalled(std::chrono::duration_cast<std::chrono::seconds>(kManifestTimeout));
  std::string body;
  bool too_large = false;
  request->set_body_sink([&](std::string_view chunk) {
    too_large = !within(body.size() + chunk.size(), request->content_length(), kMaxManifestBytes);
    if (too_large) return false;
    body.append(chunk);
    return true;
  });
  const auto done = request->perform();
  if (too_large) return std::unexpected("The update manifest is larger than " + megabytes(kMaxManifestBytes) + ".");
  if (!done) return std::unexpected("Could not reach the update server: " + done.error().message);
  if (!is_success(request->status())) return std::unexpected(http_failure(request->status()));
  if (request->status() == kNoContent) return std::nullopt;
  return body;
}

std::expected<void, std::string> download_to_file(const std::string& url, const std::filesystem::path& destination,
                                                  std::uint64_t max_bytes, const DownloadEvents& events,
                                                  const std::atomic<bool>& cancelled) {
  auto request = CurlRequest::create(url, kDownloadTimeout);
  if (!request) return std::unexpected("Could not download the update: " + request.error());
  request->fail_when_stalled(kStallWindow);

  std::ofstream out(destination, std::ios::binary | std::ios::trunc);
  if (!out) return std::unexpected("Could not save the update to " + destination.string());
  std::optional<std::string> failure;
  std::uint64_t received = 0;
  bool started = false;
  const auto start = [&] {
    if (started) return;
    started = true;
    const auto length = request->content_length();
    events(Json{{"event", "Started"}, {"data", {{"contentLength", length ? Json(*length) : Json()}}}});
  };
  request->set_body_sink([&](std::string_view chunk) {
    if (cancelled.load()) {
      failure = "The update download was cancelled.";
      return false;
    }
    if (!is_success(request->status())) {
      failure = http_failure(request->status());
      return false;
    }
    received += chunk.size();
    if (!within(received, request->content_length(), max_bytes)) {
      failure = "The update package is larger than the release allows (" + megabytes(max_bytes) + ").";
      return false;
    }
    start();
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (!out) {
      failure = "Could not save the update to " + destination.string();
      return false;
    }
    events(Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
    return true;
  });

  const auto result = request->perform();
  out.close();
  if (!failure && !result) failure = "Could not download the update: " + result.error().message;
  if (!failure && !is_success(request->status())) failure = http_failure(request->status());
  if (!failure && !out) failure = "Could not save the update to " + destination.string();
  if (failure) {
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
    return std::unexpected(*failure);
  }
  start();
  events(Json{{"event", "Finished"}});
  return {};
}

}  // namespace kestova::deep_links
