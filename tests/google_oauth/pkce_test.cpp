/*
 * Checks the proof key of an OAuth sign-in in steps: the unpadded base64url encoder on fixed
 * vectors, the challenge on one known verifier, and then freshly made keys, whose challenges are
 * recomputed with the function the second step has pinned.
 */
#include <gtest/gtest.h>

#include <set>

#include "google_oauth/pkce.h"

namespace kestova::google_oauth {
namespace {

TEST(ProofKey, Base64UrlWithoutPaddingFollowsRfc4648) {
  // The last row reaches both characters that differ from plain base64: FB FF splits into the
  // values 62, 63 and 60, hence "-_8".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"\xfb\xff", "-_8"},
  };
  for (auto [bytes, encoded] : cases) EXPECT_EQ(base64url_unpadded(bytes), encoded);
}

TEST(ProofKey, ChallengeIsS256OfTheVerifier) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(s256_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(ProofKey, EachKeyIsFreshAnd43Characters) {
  std::set<std::string> verifiers;
  for (int i = 0; i < 20; ++i) {
    auto key = make_proof_key();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->verifier.size(), 43u);
    EXPECT_EQ(key->verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(key->challenge, s256_challenge(key->verifier));
    verifiers.insert(key->verifier);
  }
  EXPECT_EQ(verifiers.size(), 20u);
}

}  // namespace
}  // namespace kestova::google_oauth
