/*
 * Checks the embedded UI files against the build folder they came from. Entries are decompressed
 * and compared byte for byte, then path lookup, MIME types and the page's Content-Security-Policy
 * are tested. The policy test hashes the inline scripts itself and looks for the results in the
 * policy text.
 */
#include "assets/embedded_assets.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace kestova::assets {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps line endings untouched, which the byte comparison needs. A file that cannot be
// opened reads as an empty string.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Encodes the raw digest, not its hex form, as CSP hash sources expect. For 32 bytes the buffer is
// 4 * 11 + 1 = 45: 44 base64 characters and the terminating NUL that EVP_EncodeBlock writes, which
// the resize drops.
std::string sha256_base64(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

// Returns an empty string when the page is missing or does not decompress, so callers must check
// for that.
std::string page() {
  const EmbeddedAsset* index = find_asset("/index.html");
  if (index == nullptr) return {};
  return decompress(*index).value_or("");
}

TEST(EmbeddedAssets, HoldsEveryBuiltFileAndEachEntryDecompressesToIt) {
  const fs::path dist = KESTOVA_UI_DIST;
  std::set<std::string> built;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    // Keys get a leading slash and forward slashes on each platform, to match the embedded paths.
    if (entry.is_regular_file()) built.insert("/" + fs::relative(entry.path(), dist).generic_string());
  }
  std::set<std::string> embedded;
  for (const EmbeddedAsset& asset : embedded_assets()) {
    embedded.insert(std::string(asset.path));
    auto content = decompress(asset);
    ASSERT_TRUE(content.has_value()) << asset.path;
    // The leading slash has to go: joining a folder with a path that starts at the root would
    // discard the folder.
    EXPECT_EQ(*content, read_file(dist / std::string(asset.path).substr(1))) << asset.path;
  }
  // Comparing whole sets catches both a built file left out and an embedded one that is no longer
  // built.
  EXPECT_EQ(embedded, built);
  EXPECT_TRUE(embedded.contains("/index.html"));
  EXPECT_TRUE(embedded.contains("/app-icon.png"));
}

TEST(EmbeddedAssets, LooksUpPathsLikeTheWebView) {
  struct Case {
    const char* request;
    const char* expected;  // nullptr: not found
  };
  // Query and fragment are ignored and an empty path means the root, while a path with ".." is not
  // resolved to the page.
  const Case cases[] = {{"/", "/index.html"},
                        {"", "/index.html"},
                        {"/?window=recording-float", "/index.html"},
                        {"/index.html#x", "/index.html"},
                        {"/app-icon.png", "/app-icon.png"},
                        {"/missing.js", nullptr},
                        {"/../index.html", nullptr}};
  for (const Case& c : cases) {
    const EmbeddedAsset* asset = find_asset(c.request);
    if (c.expected == nullptr) {
      EXPECT_EQ(asset, nullptr) << c.request;
    } else {
      ASSERT_NE(asset, nullptr) << c.request;
      EXPECT_EQ(asset->path, c.expected);
    }
  }
}

TEST(EmbeddedAssets, ServesScriptsAndStylesWithTheirTypes) {
  for (const EmbeddedAsset& asset : embedded_assets()) {
    if (asset.path.ends_with(".js")) EXPECT_EQ(asset.mime_type, "text/javascript; charset=utf-8") << asset.path;
    if (asset.path.ends_with(".css")) EXPECT_EQ(asset.mime_type, "text/css; charset=utf-8") << asset.path;
    if (asset.path.ends_with(".html")) EXPECT_EQ(asset.mime_type, "text/html; charset=utf-8") << asset.path;
  }
}

TEST(EmbeddedAssets, PagePolicyCarriesTheHashOfEveryInlineScript) {
  const std::string html = page();
  ASSERT_FALSE(html.empty());
  std::smatch policy;
  ASSERT_TRUE(
      std::regex_search(html, policy, std::regex(R"(http-equiv="Content-Security-Policy" content="([^"]*)\")")));
  const std::string csp = policy[1];
  // The lookahead skips tags that have a src attribute. The lazy [\s\S]*? spans line breaks but
  // stops at the first closing tag, so neighbouring scripts stay separate.
  const std::regex inline_script(R"(<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)</script>)");
  int scripts = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), inline_script); it != std::sregex_iterator(); ++it) {
    ++scripts;
    // Group 1 is the exact text between the tags; even its white space counts towards the hash.
    EXPECT_NE(csp.find("'sha256-" + sha256_base64((*it)[1]) + "'"), std::string::npos) << (*it)[1];
  }
  // Without this, a page with no inline script would pass the loop unchecked.
  EXPECT_GE(scripts, 1) << "the page marks the float document with an inline script";
  for (auto directive : {"default-src 'self' data: blob: https: http: ipc:", "worker-src 'self' blob:",
                         "connect-src 'self' https: http: wss: ws: blob: ipc:", "img-src 'self' data: blob: https:",
                         "media-src 'self' blob: data:", "font-src 'self' https: data:"}) {
    // A substring search, so directive order is free, but the sources within each directive must
    // match in order.
    EXPECT_NE(csp.find(directive), std::string::npos) << directive;
  }
}

}  // namespace
}  // namespace kestova::assets
