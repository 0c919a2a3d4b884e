// The release host: files of the --releases folder under /releases/kestova-penvale/.
#include "service_client.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace kestova::test {
namespace {

constexpr const char* kBase = "/releases/kestova-penvale/";

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before a service can be asked for it.
void write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ReleaseHost, ServesTheFolderFilesWithTheirTypes) {
  TempDir releases;
  const std::string package(200000, '\x7f');
  write(releases.path() / "latest.json", R"({"version":"2.0.4"})");
  write(releases.path() / "kestova-penvale_2.0.4_amd64.deb", package);
  // Passing arguments replaces the default --test-hooks. The folder is declared before the
  // service, so the service is stopped before the folder is removed.
  Service svc({"--releases", releases.path().string()});

  const auto manifest = get(svc.port(), std::string(kBase) + "latest.json");
  EXPECT_EQ(manifest.status, 200u);
  EXPECT_EQ(manifest.header("content-type"), "application/json");
  EXPECT_EQ(manifest.body_json()["version"], "2.0.4");

  const auto deb = get(svc.port(), std::string(kBase) + "kestova-penvale_2.0.4_amd64.deb");
  EXPECT_EQ(deb.status, 200u);
  EXPECT_EQ(deb.header("content-type"), "application/vnd.debian.binary-package");
  EXPECT_EQ(deb.body, package);
}

TEST(ReleaseHost, ServesNothingOutsideTheFolder) {
  TempDir outside;
  TempDir releases;
  write(outside.path() / "secret.txt", "not for you");
  write(releases.path() / ".hidden", "dot file");
  std::filesystem::create_directory(releases.path() / "folder");
  // The link has an ordinary name inside the folder and only its target lies outside, so the name
  // alone gives no reason for a 404.
  std::filesystem::create_symlink(outside.path() / "secret.txt", releases.path() / "link.json");
  Service svc({"--releases", releases.path().string()});

  // Both temporary folders share one parent, so one step up plus this name leads to a secret.txt
  // that really exists. The encoded slashes keep the target a single path segment until it is
  // decoded.
  const std::string outside_name = outside.path().filename().string();
  for (const std::string& target :
       {std::string("missing.json"), std::string(".hidden"), std::string("folder"), std::string("link.json"),
        "..%2F" + outside_name + "%2Fsecret.txt", std::string("..%2F..%2Fetc%2Fpasswd")}) {
    const auto answer = get(svc.port(), kBase + target);
    EXPECT_EQ(answer.status, 404u) << target;
    EXPECT_EQ(answer.body.find("not for you"), std::string::npos) << target;
  }
}

TEST(ReleaseHost, AnswersNoContentForTheManifestUntilOneIsPublished) {
  TempDir releases;
  Service svc({"--releases", releases.path().string()});
  const auto none = get(svc.port(), std::string(kBase) + "latest.json");
  EXPECT_EQ(none.status, 204u);
  EXPECT_EQ(none.body, "");
  EXPECT_EQ(get(svc.port(), std::string(kBase) + "kestova-penvale_2.0.4_amd64.deb").status, 404u);

  write(releases.path() / "latest.json", R"({"version":"2.0.4"})");
  EXPECT_EQ(get(svc.port(), std::string(kBase) + "latest.json").status, 200u);
}

TEST(ReleaseHost, IsAbsentWithoutAReleasesFolder) {
  // The default arguments hold only --test-hooks, so no folder is configured.
  Service svc;
  EXPECT_EQ(get(svc.port(), std::string(kBase) + "latest.json").status, 404u);
}

}  // namespace
}  // namespace kestova::test
