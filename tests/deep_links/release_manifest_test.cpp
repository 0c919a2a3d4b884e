// The release manifest and the version order that decides whether a release is newer.
#include "deep_links/release_manifest.h"

#include <gtest/gtest.h>

namespace kestova::deep_links {
namespace {

TEST(UpdateVersion, OrdersReleasesAndPreReleases) {
  // Numbers compare by value, so 3 comes before 10, and a pre-release comes before its release.
  // Within pre-releases a number ranks below a word (1 before beta), and a list that merely
  // continues another ranks above it (rc before rc.1).
  const std::vector<std::pair<const char*, const char*>> ascending = {
      {"2.0.3", "2.0.4"},        {"2.0.3", "2.0.10"},        {"2.0.9", "2.1.0"},
      {"2.9.9", "10.0.0"},       {"2.0.4-beta", "2.0.4"},    {"2.0.4-alpha.2", "2.0.4-alpha.10"},
      {"2.0.4-1", "2.0.4-beta"}, {"2.0.4-rc", "2.0.4-rc.1"}, {"v2.0.3", "v2.0.4"},
  };
  for (auto [lower, higher] : ascending) {
    const auto a = parse_version(lower), b = parse_version(higher);
    // Both must have parsed before they are dereferenced below.
    ASSERT_TRUE(a && b) << lower << " " << higher;
    EXPECT_LT(*a, *b) << lower << " < " << higher;
    EXPECT_GT(*b, *a) << higher << " > " << lower;
  }
  // A leading v and the build part after + take no part in the comparison.
  EXPECT_EQ(*parse_version("2.0.3"), *parse_version("v2.0.3+build.7"));
  // Among these are too few and too many parts, a leading zero, an empty part and an empty
  // pre-release.
  for (const char* broken : {"", "2.0", "2.0.3.1", "2.0.x", "02.0.3", "2.0.3-", "2..3", "-1.0.0", "latest"}) {
    EXPECT_FALSE(parse_version(broken).has_value()) << broken;
  }
}

TEST(ReleaseManifest, ReadsThisBuildsTarget) {
  const auto release = parse_release_manifest(R"({
    "version": "v2.0.4", "notes": "Faster start", "pub_date": "2026-12-01T10:00:00Z",
    "platforms": {
      "windows-x86_64": {"url": "https://example.invalid/setup.exe", "signature": "d2lu"},
      "linux-x86_64": {"url": "https://example.invalid/kestova-penvale_2.0.4_amd64.deb", "signature": "bGludXg="}
    }})");
  ASSERT_TRUE(release.has_value()) << release.error();
  EXPECT_EQ(release->version, "2.0.4");
  EXPECT_EQ(release->notes, "Faster start");
  EXPECT_EQ(release->date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(release->url, "https://example.invalid/kestova-penvale_2.0.4_amd64.deb");
  EXPECT_EQ(release->signature, "bGludXg=");
  EXPECT_EQ(release->size, std::nullopt) << "a manifest need not state the size";

  const auto sized = parse_release_manifest(
      R"({"version": "2.0.4", "platforms": {"linux-x86_64": {"url": "u", "signature": "s", "size": 48213004}}})");
  ASSERT_TRUE(sized.has_value()) << sized.error();
  EXPECT_EQ(sized->size, 48213004u);
}

TEST(ReleaseManifest, NamesWhatIsWrong) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"<html>not json</html>", "The update manifest is not a JSON object."},
      {R"(["2.0.4"])", "The update manifest is not a JSON object."},
      {R"({"version": "soon", "platforms": {}})", "The update manifest has no valid version: \"soon\"."},
      {R"({"version": "2.0.4", "platforms": {"darwin-aarch64": {"url": "u", "signature": "s"}}})",
       "The update manifest has no download for linux-x86_64."},
      {R"({"version": "2.0.4", "platforms": {"linux-x86_64": {"url": "u"}}})",
       "The update manifest's linux-x86_64 entry needs a url and a signature."},
      {R"({"version": "2.0.4", "platforms": {"linux-x86_64": {"url": "u", "signature": "s", "size": -1}}})",
       "The update manifest's linux-x86_64 size is not a number of bytes."},
      {R"({"version": "2.0.4", "platforms": {"linux-x86_64": {"url": "u", "signature": "s", "size": "12"}}})",
       "The update manifest's linux-x86_64 size is not a number of bytes."},
  };
  for (auto [text, error] : cases) {
    const auto release = parse_release_manifest(text);
    ASSERT_FALSE(release.has_value()) << text;
    EXPECT_EQ(release.error(), error);
  }
}

}  // namespace
}  // namespace kestova::deep_links
