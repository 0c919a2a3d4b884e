#pragma once
// The interface's files compiled into the program, each Brotli-compressed, keyed by absolute path.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace kestova::assets {

struct EmbeddedAsset {
  std::string_view path;       // "/index.html", "/assets/index-3f2a….js", …
  std::string_view mime_type;  // served as the Content-Type
  std::span<const unsigned char> brotli;
};

// The whole table (generated at build time).
[[nodiscard]] std::span<const EmbeddedAsset> embedded_assets();

// The entry for a request path: "/" and "" map to "/index.html"; the query is ignored.
[[nodiscard]] const EmbeddedAsset* find_asset(std::string_view request_path);

[[nodiscard]] std::expected<std::string, std::string> decompress(const EmbeddedAsset& asset);

}  // namespace kestova::assets
