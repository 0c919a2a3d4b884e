// Update signatures: only a signature of the update key over these very bytes, with an intact
// trusted comment, is accepted.
#include "deep_links/minisign.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "deep_links/test_signing_key.h"
#include "support/temp_home.h"

namespace kestova::deep_links {
namespace {

using testing::TestSigningKey;

constexpr std::string_view kPackage = "!<arch>\nstand-in package bytes\n";

// Runs key parsing, signature parsing and the file check in that order and returns the first error
// as it stands. A case can therefore expect a message from any of the three stages through one
// call.
std::expected<void, std::string> check(const std::filesystem::path& file, const std::string& signature,
                                       const std::string& key) {
  auto parsed_key = parse_public_key(key);
  if (!parsed_key) return std::unexpected(parsed_key.error());
  auto parsed = parse_signature(signature);
  if (!parsed) return std::unexpected(parsed.error());
  return verify_file(file, *parsed, *parsed_key);
}

// The signature is a callable because the keys exist only once the test runs. The other key is
// passed non-const so that a case can change its key id before signing.
struct Case {
  const char* name;
  // Makes the signature text for the package, given the update key and another key.
  std::function<std::string(const TestSigningKey& ours, TestSigningKey& other)> signature;
  std::string file_bytes;  // what lies on disk when checked
  // Compared as a prefix, so a message that goes on with a varying key id can still be matched.
  const char* error;       // nullptr: accepted
};

TEST(UpdateSignature, AcceptsOnlyTheUpdateKeysSignatureOverTheFile) {
  testing::TempHome home;
  const std::string package(kPackage);
  const TestSigningKey ours;
  const auto reencode = [](std::string file) { return testing::encode_base64(file); };

  const std::vector<Case> cases = {
      {"signed file", [&](auto& k, auto&) { return k.sign(package); }, package, nullptr},
      {"prehashed signature", [&](auto& k, auto&) { return k.sign(package, {.prehashed = true}); }, package, nullptr},
      {"tampered file", [&](auto& k, auto&) { return k.sign(package); }, package + "x",
       "Invalid signature: the downloaded update does not match its signature"},
      {"tampered file, prehashed", [&](auto& k, auto&) { return k.sign(package, {.prehashed = true}); },
       "!<arch>\nstand-in package bytez\n", "Invalid signature: the downloaded update does not match its signature"},
      {"another key", [&](auto&, auto& o) { return o.sign(package); }, package,
       "Invalid signature: the update is signed with key "},
      {"another key under the update key's id",
       [&](auto& k, auto& o) {
         // With the ids equal, the comparison of key ids cannot reject the signature, so the
         // refusal has to come from checking the signature against the file.
         o.key_id = k.key_id;
         return o.sign(package);
       },
       package, "Invalid signature: the downloaded update does not match its signature"},
      {"trusted comment changed after signing",
       [&](auto& k, auto&) {
         // The default comment is what gets signed, while the file shows this one. The signature
         // over the package stays valid, which leaves the comment's own signature as the part that
         // fails.
         return k.sign(package, {.shown_comment = "timestamp:1765700000\tfile:kestova-penvale_99.0.0_amd64.deb"});
       },
       package, "Invalid signature: the trusted comment does not match its signature"},
      {"placeholder text instead of a signature",
       [&](auto&, auto&) { return std::string("PASTE_CONTENTS_OF_SIG_FILE"); }, package,
       "Invalid signature: the signature is not base64 text"},
      {"key file instead of a signature", [&](auto& k, auto&) { return k.public_key(); }, package,
       "Invalid signature: the signature is not a minisign signature file"},
      {"unknown algorithm",
       [&](auto&, auto&) {
         // The lengths are right on purpose: "Xx" plus 72 bytes makes 74, just like "Ed", an
         // 8-byte id and a 64-byte signature. The algorithm is what remains to be refused.
         return reencode("untrusted comment: x\n" + testing::encode_base64("Xx" + std::string(72, 'a')) +
                         "\ntrusted comment: t\n" + testing::encode_base64(std::string(64, 'g')) + "\n");
       },
       package, "Invalid signature: the signature uses an unknown algorithm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = home.root() / "update.deb";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // check reads them. Opening it again truncates what the previous case left.
    std::ofstream(file, std::ios::binary) << c.file_bytes;
    // Made anew for every case, because one of them overwrites its key id.
    TestSigningKey other;
    const auto outcome = check(file, c.signature(ours, other), ours.public_key());
    if (c.error == nullptr) {
      // The streamed error() is evaluated only when the expectation fails, so it is not called on
      // an accepted outcome.
      EXPECT_TRUE(outcome.has_value()) << outcome.error();
    } else {
      // ASSERT leaves the test here, since error() may not be read from an outcome that holds a
      // value.
      ASSERT_FALSE(outcome.has_value());
      EXPECT_TRUE(outcome.error().starts_with(c.error)) << outcome.error();
    }
  }
}

TEST(UpdateSignature, ReadsTheCompiledInKeyForm) {
  const TestSigningKey key;
  const std::string text = key.public_key();
  auto parsed = parse_public_key(text);
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
  EXPECT_EQ(parsed->key_id, key.key_id);

  const std::string compiled_in =
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRjdDNkQxOTlBN0VEREU4OQpSV1NKM3Uybm1kSEc5dy9kTzNuQWI5azJLZT"
      "BVbUMrNlFpeTR1NDhiUXZEM25SQVdQeWVycHBzcQo=";
  // Padded base64 has a length divisible by 4, as 152 is. The check catches characters lost where
  // the literal is split.
  ASSERT_EQ(compiled_in.size(), 152u);
  auto release_key = parse_public_key(compiled_in);
  ASSERT_TRUE(release_key.has_value()) << release_key.error();
  // The id's eight bytes are compared as 16 upper-case hex digits.
  EXPECT_EQ(key_id_text(release_key->key_id), "F7C6D199A7EDDE89");

  for (const char* broken : {"", "not base64!", "dW50cnVzdGVkIGNvbW1lbnQ6IG9ubHkgb25lIGxpbmUK"}) {
    EXPECT_FALSE(parse_public_key(broken).has_value()) << broken;
  }
}

}  // namespace
}  // namespace kestova::deep_links
