#pragma once
// The release manifest the update endpoint answers ("latest.json"):
//   {"version": "2.0.4", "notes": "…", "pub_date": "…",
//    "platforms": {"linux-x86_64": {"url": "https://…/kestova-penvale_2.0.4_amd64.deb",
//                                   "signature": "<base64 of the minisign signature file>",
//                                   "size": 48213004}}}          (optional: the package's bytes)
#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::deep_links {

// This build's entry among the manifest's platforms.
inline constexpr std::string_view kUpdateTarget = "linux-x86_64";

// MAJOR.MINOR.PATCH with an optional "-pre.release" part (an optional leading "v" is dropped);
// a version with a pre-release part comes before the same version without one.
struct Version {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;
  [[nodiscard]] std::strong_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const = default;
};

[[nodiscard]] std::optional<Version> parse_version(std::string_view text);

struct ReleaseManifest {
  std::string version;  // as the manifest writes it, without a leading "v"
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;
  std::optional<std::uint64_t> size;
};

// Reads the manifest and this build's target; errors name what is missing or malformed.
[[nodiscard]] std::expected<ReleaseManifest, std::string> parse_release_manifest(std::string_view json_text);

}  // namespace kestova::deep_links
