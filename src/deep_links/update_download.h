#pragma once
// Fetching the release manifest and downloading an update artifact to a file, with the
// download events the interface shows progress from:
//   {"event": "Started", "data": {"contentLength": N or null}}
//   {"event": "Progress", "data": {"chunkLength": n}}   (one per received chunk)
//   {"event": "Finished"}
// Both block the calling thread; run them on a worker.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "lib/json.h"

namespace kestova::deep_links {

using DownloadEvents = std::function<void(const Json& event)>;

// The most a release manifest may hold.
inline constexpr std::uint64_t kMaxManifestBytes = 1024 * 1024;

// The body of a successful (2xx) GET of `url`; no body for "204 No Content", the release host's
// answer while it has published no release. A body larger than kMaxManifestBytes fails when the
// limit is passed, without reading on.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> fetch_text(const std::string& url);

// Writes the body of `url` to `destination` (replacing it), at most `max_bytes`: a larger body
// fails as soon as its length is announced or the limit is passed. On any failure, or when
// `cancelled` becomes true, the partial file is removed.
[[nodiscard]] std::expected<void, std::string> download_to_file(const std::string& url,
                                                                const std::filesystem::path& destination,
                                                                std::uint64_t max_bytes, const DownloadEvents& events,
                                                                const std::atomic<bool>& cancelled);

}  // namespace kestova::deep_links
