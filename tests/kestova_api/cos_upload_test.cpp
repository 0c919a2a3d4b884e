// upload_cos_object: the request signature against an independently computed vector, the
// settings and their failure texts, the payload, and the PUT against a loopback store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kestova_api/cos_settings.h"
#include "kestova_api/cos_signature.h"
#include "kestova_api/support/command_harness.h"
#include "kestova_api/support/environment_scope.h"
#include "kestova_api/support/loopback_server.h"
#include "kestova_api/support/stderr_capture.h"

namespace kestova::kestova_api {
namespace {

namespace support = kestova::testing;
using support::ReceivedRequest;
using support::ScriptedReply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Computed with the openssl command line, step by step as the COS documentation describes:
//   sign key  = HMAC-SHA1(secret key, "1700000000;1700003600")          f5a12e65…
//   http      =
//   "put\n/a/b.wav\n\ncontent-type=audio%2Fwav%3B%20codecs%3D1&host=media-1250000000.cos.ap-guangzhou.myqcloud.com\n"
//   to sign   = "sha1\n1700000000;1700003600\n" + SHA-1(http) + "\n"      SHA-1(http) = 6669436f…
//   signature = HMAC-SHA1(sign key as hex text, to sign)
TEST(CosSignature, MatchesAnIndependentlyComputedVector) {
  // The start time is passed in and not read from the clock, which makes a fixed result possible.
  // The end is derived from it: 1700000000 + 3600 = 1700003600.
  const std::string authorization = cos_authorization({.secret_id = "AKIDexampleId",
                                                       .secret_key = "cos-Secret/Key+0123456789",
                                                       .path = "/a/b.wav",
                                                       .content_type = "audio/wav; codecs=1",
                                                       .host = "media-1250000000.cos.ap-guangzhou.myqcloud.com",
                                                       .start_seconds = 1700000000});

  EXPECT_EQ(authorization,
            "q-sign-algorithm=sha1&q-ak=AKIDexampleId&q-sign-time=1700000000;1700003600"
            "&q-key-time=1700000000;1700003600&q-header-list=content-type;host&q-url-param-list="
            "&q-signature=bce428d33fbaeaa846fa841576b9b9af9c163395");
}

// The encoding works on bytes, not characters: é is C3 A9 in UTF-8 and becomes %C3%A9, with
// upper-case hex digits. The slash is encoded as well, so a path has to be split at its slashes
// first.
TEST(CosSignature, PercentEncodesAllButUnreservedBytes) {
  EXPECT_EQ(percent_encode("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(percent_encode("a/b c;d=é%"), "a%2Fb%20c%3Bd%3D%C3%A9%25");
}

// The constructor below clears these, so that values from the developer's own environment cannot
// decide a test. A further setting that the upload reads belongs here too.
constexpr const char* kSettingNames[] = {"TENCENT_COS_SECRET_ID", "TENCENT_COS_SECRET_KEY",  "VITE_TENCENT_COS_REGION",
                                         "TENCENT_COS_REGION",    "VITE_TENCENT_COS_BUCKET", "TENCENT_COS_BUCKET",
                                         "KESTOVA_COS_DOMAIN",    "KESTOVA_COS_SCHEME"};
constexpr const char* kSecretKey = "s3cr3t-Key/+=";

// A complete configuration pointing at a loopback store; each test changes what it needs.
class CosUploadTest : public ::testing::Test {
 protected:
  // Clears first, then sets only the primary names; TENCENT_COS_REGION and TENCENT_COS_BUCKET stay
  // unset. A test that removes a primary name has thereby removed the setting.
  CosUploadTest() {
    for (const char* name : kSettingNames) env.unset(name);
    env.set("TENCENT_COS_SECRET_ID", "AKIDtest");
    env.set("TENCENT_COS_SECRET_KEY", kSecretKey);
    env.set("VITE_TENCENT_COS_REGION", "ap-test");
    env.set("VITE_TENCENT_COS_BUCKET", "media-1");
    // The port is part of the domain. It can be asked for here because store is a member and
    // already built when this body runs.
    env.set("KESTOVA_COS_DOMAIN", "localhost:" + std::to_string(store.port()));
    env.set("KESTOVA_COS_SCHEME", "http");
  }

  // The defaults form a valid upload, so a failure in a test that passes only the key comes from
  // what that test changed.
  CommandOutcome upload(const std::string& key,
                        const std::string& body_base64 = "UklGRg==", const std::string& content_type = "audio/wav") {
    return commands.call("upload_cos_object",
                         Json{{"objectKey", key}, {"contentType", content_type}, {"bodyBase64", body_base64}});
  }

  // Builds the host the upload must use, for port 5000 media-1.cos.ap-test.localhost:5000. Bucket
  // and region are labels below localhost, so such a name has to resolve to this computer.
  [[nodiscard]] std::string host(const std::string& bucket = "media-1", const std::string& region = "ap-test") const {
    return bucket + ".cos." + region + ".localhost:" + std::to_string(store.port());
  }

  support::EnvironmentScope env;
  // The handler reads this on each request, so a test may replace it before it uploads. It is
  // declared before store, whose handler uses it.
  ScriptedReply store_reply{.body = ""};
  support::LoopbackServer store{[this](const ReceivedRequest&) { return store_reply; }};
  support::CommandHarness commands;
};

TEST_F(CosUploadTest, PutsTheDecodedBytesWithASignedRequest) {
  // The upload signs with the real clock, so the start time cannot be known beforehand; it is only
  // bracketed between this reading and the one after the call.
  const std::int64_t before =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  support::StderrCapture stderr_lines;
  // The key starts with two slashes and the payload has white space at both ends. Both are
  // removed: the result, the URL and the log say a/b.wav, and 8 bytes are decoded.
  const CommandOutcome outcome = upload("//a/b.wav", " \tUklGRgABAv8=\n", "audio/wav; codecs=1");
  const std::int64_t after =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(
      outcome->dump(),
      Json(
          {{"bucket", "media-1"}, {"objectKey", "a/b.wav"}, {"url", "http://" + host() + "/a/b.wav"}, {"sizeBytes", 8}})
          .dump());
  EXPECT_THAT(stderr_lines.lines(), ElementsAre("[cos] uploading a/b.wav (8 bytes) to " + host()));

  ASSERT_EQ(store.received().size(), 1u);
  const ReceivedRequest put = store.received()[0];
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.target, "/a/b.wav");
  // The length is given because the data contains a NUL, at which a plain literal would end.
  EXPECT_EQ(put.body, std::string("RIFF\x00\x01\x02\xFF", 8));
  EXPECT_THAT(put.values("Host"), ElementsAre(host()));
  EXPECT_THAT(put.values("Content-Type"), ElementsAre("audio/wav; codecs=1"));
  ASSERT_EQ(put.values("Authorization").size(), 1u);

  // The key time is "{now};{now + 3600}", and the signature is the one of the path without the
  // doubled slash.
  const std::string authorization = put.values("Authorization")[0];
  // "&q-key-time=" is 12 characters long, so time_at is the first digit of the start time, and
  // std::stoll stops at the semicolon after it. That start is then fed to cos_authorization, which
  // must give the same header again.
  const auto time_at = authorization.find("&q-key-time=") + 12;
  const std::int64_t start = std::stoll(authorization.substr(time_at));
  EXPECT_GE(start, before);
  EXPECT_LE(start, after);
  EXPECT_EQ(authorization, cos_authorization({.secret_id = "AKIDtest",
                                              .secret_key = kSecretKey,
                                              .path = "/a/b.wav",
                                              .content_type = "audio/wav; codecs=1",
                                              .host = host(),
                                              .start_seconds = start}));
  EXPECT_THAT(authorization, HasSubstr("q-sign-time=" + std::to_string(start) + ";" + std::to_string(start + 3600)));
}

TEST_F(CosUploadTest, SecretKeyNeverReachesTheWireOrTheLog) {
  support::StderrCapture stderr_lines;
  ASSERT_TRUE(upload("a.wav").has_value());

  for (const std::string& line : stderr_lines.lines()) EXPECT_THAT(line, Not(HasSubstr(kSecretKey)));
  const ReceivedRequest put = store.received().at(0);
  for (const auto& [name, value] : put.headers) EXPECT_THAT(value, Not(HasSubstr(kSecretKey)));
}

struct SettingsCase {
  const char* name;
  std::vector<std::pair<std::string, std::optional<std::string>>> changes;  // nullopt: unset
  std::string error;
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class CosSettingsFailure : public CosUploadTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(CosSettingsFailure, StopsBeforeAnyRequest) {
  // nullopt removes the variable, while an empty string sets it to nothing; the two lead to
  // different errors below.
  for (const auto& [name, value] : GetParam().changes) value ? env.set(name, *value) : env.unset(name);

  const CommandOutcome outcome = upload("a.wav");

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), GetParam().error);
  EXPECT_THAT(store.received(), IsEmpty());
}

// The rows fix two stages. First the settings are looked up, and the first one missing is named:
// the key, not the region, when both are gone. A value that is not UTF-8 counts as missing. Only
// then are blank values refused, with a text that names none. So MissingBeforeEmpty reports the
// bucket although the id is empty. An empty primary name counts as found and hides its
// alternative.
INSTANTIATE_TEST_SUITE_P(
    Cases, CosSettingsFailure,
    ::testing::Values(SettingsCase{"SecretIdUnset",
                                   {{"TENCENT_COS_SECRET_ID", std::nullopt}},
                                   "TENCENT_COS_SECRET_ID (or TENCENT_COS_SECRET_ID) is not set in .env.local"},
                      SettingsCase{"SecretKeyUnset",
                                   {{"TENCENT_COS_SECRET_KEY", std::nullopt}},
                                   "TENCENT_COS_SECRET_KEY (or TENCENT_COS_SECRET_KEY) is not set in .env.local"},
                      SettingsCase{"RegionUnsetUnderBothNames",
                                   {{"VITE_TENCENT_COS_REGION", std::nullopt}},
                                   "VITE_TENCENT_COS_REGION (or TENCENT_COS_REGION) is not set in .env.local"},
                      SettingsCase{"BucketUnsetUnderBothNames",
                                   {{"VITE_TENCENT_COS_BUCKET", std::nullopt}},
                                   "VITE_TENCENT_COS_BUCKET (or TENCENT_COS_BUCKET) is not set in .env.local"},
                      SettingsCase{
                          "FirstMissingInOrder",
                          {{"TENCENT_COS_SECRET_KEY", std::nullopt}, {"VITE_TENCENT_COS_REGION", std::nullopt}},
                          "TENCENT_COS_SECRET_KEY (or TENCENT_COS_SECRET_KEY) is not set in .env.local"},
                      SettingsCase{"MissingBeforeEmpty",
                                   {{"TENCENT_COS_SECRET_ID", ""}, {"VITE_TENCENT_COS_BUCKET", std::nullopt}},
                                   "VITE_TENCENT_COS_BUCKET (or TENCENT_COS_BUCKET) is not set in .env.local"},
                      SettingsCase{"NotUtf8CountsAsUnset",
                                   {{"VITE_TENCENT_COS_REGION", "ap-\xFF"}},
                                   "VITE_TENCENT_COS_REGION (or TENCENT_COS_REGION) is not set in .env.local"},
                      SettingsCase{"RegionOnlyWhiteSpace",
                                   {{"VITE_TENCENT_COS_REGION", " \t "}},
                                   "Tencent COS credentials or bucket settings are incomplete."},
                      SettingsCase{"EmptyPrimaryHidesAlternative",
                                   {{"VITE_TENCENT_COS_BUCKET", ""}, {"TENCENT_COS_BUCKET", "other"}},
                                   "Tencent COS credentials or bucket settings are incomplete."},
                      SettingsCase{"SettingsBeforePayload",
                                   {{"TENCENT_COS_SECRET_ID", " "}},
                                   "Tencent COS credentials or bucket settings are incomplete."}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingsChoiceCase {
  const char* name;
  std::vector<std::pair<std::string, std::optional<std::string>>> changes;
  std::string bucket;
  std::string region;
};
void PrintTo(const SettingsChoiceCase& c, std::ostream* os) { *os << c.name; }

class CosSettingsChoice : public CosUploadTest, public ::testing::WithParamInterface<SettingsChoiceCase> {};

TEST_P(CosSettingsChoice, TakesThePrimaryNameFirstAndTrims) {
  for (const auto& [name, value] : GetParam().changes) value ? env.set(name, *value) : env.unset(name);

  const CommandOutcome outcome = upload("a.wav");

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(outcome->at("bucket"), GetParam().bucket);
  EXPECT_THAT(store.received().at(0).values("Host"), ElementsAre(host(GetParam().bucket, GetParam().region)));
}

// The alternative is used when the primary name is unset or not valid UTF-8; C3 is a lead byte
// with nothing after it. When both are set the primary wins, and its value is trimmed before it
// becomes part of the host, U+3000 included.
INSTANTIATE_TEST_SUITE_P(
    Cases, CosSettingsChoice,
    ::testing::Values(SettingsChoiceCase{"AlternativeWhenPrimaryUnset",
                                         {{"VITE_TENCENT_COS_REGION", std::nullopt}, {"TENCENT_COS_REGION", "ap-alt"}},
                                         "media-1",
                                         "ap-alt"},
                      SettingsChoiceCase{"AlternativeWhenPrimaryNotUtf8",
                                         {{"VITE_TENCENT_COS_BUCKET", "\xC3"}, {"TENCENT_COS_BUCKET", "alt-2"}},
                                         "alt-2",
                                         "ap-test"},
                      SettingsChoiceCase{
                          "PrimaryWinsAndIsTrimmed",
                          {{"VITE_TENCENT_COS_REGION", "\u3000ap-main \n"}, {"TENCENT_COS_REGION", "ap-alt"}},
                          "media-1",
                          "ap-main"}),
    [](const auto& info) { return std::string(info.param.name); });

class CosPayloadFailure : public CosUploadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CosPayloadFailure, IsReportedBeforeAnyRequest) {
  const CommandOutcome outcome = upload("a.wav", GetParam());

  ASSERT_FALSE(outcome.has_value());
  // Only the fixed beginning is compared; the detail after the colon is left open.
  EXPECT_THAT(outcome.error(), StartsWith("Invalid upload payload (base64 decode failed): "));
  EXPECT_THAT(store.received(), IsEmpty());
}

// White space is removed only at the ends, as in the first upload test; inside the text it is an
// error. So are missing or surplus padding, a character outside the alphabet, and an equals sign
// or a letter in the wrong place.
INSTANTIATE_TEST_SUITE_P(Cases, CosPayloadFailure,
                         ::testing::Values("UklGRg", "UklGR", "UklGR g=", "Ukl!Rg==", "Uk=GRg==", "UklGRg=A",
                                           "UklGRg==="));

struct StatusCase {
  int status;
  std::string body;
  std::string error;
};

class CosStatusFailure : public CosUploadTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CosStatusFailure, NamesStatusReasonAndBody) {
  // "Whatever" must not turn up in the error: the reason there comes from the status code, so 403
  // reads Forbidden whatever the store calls it.
  store_reply = ScriptedReply{.status = GetParam().status, .reason = "Whatever", .body = GetParam().body};

  const CommandOutcome outcome = upload("a.wav");

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), GetParam().error);
}

// A redirect status counts as a failed upload, and its empty body leaves a text that ends in a
// colon and a space. 599 has no standard reason, so a placeholder takes its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, CosStatusFailure,
    ::testing::Values(StatusCase{403, "<Error><Code>AccessDenied</Code></Error>",
                                 "COS upload failed (403 Forbidden): <Error><Code>AccessDenied</Code></Error>"},
                      StatusCase{500, "oops", "COS upload failed (500 Internal Server Error): oops"},
                      StatusCase{302, "", "COS upload failed (302 Found): "},
                      StatusCase{599, "odd", "COS upload failed (599 <unknown status code>): odd"}));

// 204 without a body is enough for success; the upload does not insist on 200.
TEST_F(CosUploadTest, EverySuccessStatusIsASuccess) {
  store_reply = ScriptedReply{.status = 204, .reason = "No Content"};
  EXPECT_TRUE(upload("a.wav").has_value());
}

TEST_F(CosUploadTest, TransportFailureCarriesTheClientError) {
  support::ClosedPort closed;
  // The harness already exists at this point, so the change takes effect only because the settings
  // are read after it was built.
  env.set("KESTOVA_COS_DOMAIN", "localhost:" + std::to_string(closed.port()));

  const CommandOutcome outcome = upload("a.wav");

  ASSERT_FALSE(outcome.has_value());
  EXPECT_THAT(outcome.error(), StartsWith("COS upload request failed: "));
  EXPECT_GT(outcome.error().size(), std::string("COS upload request failed: ").size());
}

// The line break would start a second header, so the value is refused before anything is sent. The
// error names the header but does not repeat the value.
TEST_F(CosUploadTest, ContentTypeThatCannotBeSentIsATransportFailure) {
  const CommandOutcome outcome = upload("a.wav", "UklGRg==", "audio/wav\r\nX-Injected: 1");

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), "COS upload request failed: invalid value of the Content-Type header");
  EXPECT_THAT(store.received(), IsEmpty());
}

// The slashes stay as separators while the text between them is encoded, so ? and # do not cut the
// path short as a query or fragment. The returned objectKey remains as the caller wrote it.
TEST_F(CosUploadTest, ObjectKeySegmentsArePercentEncodedInTheUrl) {
  const CommandOutcome outcome = upload("meetings/a b?c#d/é%.wav");
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  ASSERT_EQ(store.received().size(), 1u);
  EXPECT_EQ(store.received()[0].target, "/meetings/a%20b%3Fc%23d/%C3%A9%25.wav");
  EXPECT_EQ(outcome->at("url"), "http://" + host() + "/meetings/a%20b%3Fc%23d/%C3%A9%25.wav");
  EXPECT_EQ(outcome->at("objectKey"), "meetings/a b?c#d/é%.wav");
}

struct PlainHttpCase {
  const char* domain;
  bool allowed;
};
void PrintTo(const PlainHttpCase& c, std::ostream* os) { *os << c.domain; }

class PlainHttpUpload : public CosUploadTest, public ::testing::WithParamInterface<PlainHttpCase> {};

// Keeps the fixture's scheme http and changes only the domain. The refusal spells out the whole
// host, built from bucket, region and domain.
TEST_P(PlainHttpUpload, IsAllowedOnlyForAStoreOnThisComputer) {
  env.set("KESTOVA_COS_DOMAIN", GetParam().domain);
  const CommandOutcome outcome = upload("a.wav");
  if (GetParam().allowed) {
    // Loopback names reach no store here: whatever fails, it is not the refusal.
    EXPECT_THAT(outcome.has_value() ? std::string() : outcome.error(), ::testing::Not(::testing::HasSubstr("https")));
  } else {
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(),
              "KESTOVA_COS_SCHEME=http is allowed only for a store on this computer, not for "
              "media-1.cos.ap-test." +
                  std::string(GetParam().domain) + "; use https");
  }
}

// localhost.example.com and 127.0.0.1.example.com begin with a loopback name but belong to another
// domain, so comparing the beginning will not do. LOCALHOST:1 shows that upper case and a port do
// not matter.
INSTANTIATE_TEST_SUITE_P(Cases, PlainHttpUpload,
                         ::testing::Values(PlainHttpCase{"myqcloud.com", false},
                                           PlainHttpCase{"localhost.example.com:80", false},
                                           PlainHttpCase{"127.0.0.1.example.com", false},
                                           PlainHttpCase{"LOCALHOST:1", true}));

TEST_F(CosUploadTest, EndpointDefaultsToHttpsOnThePublishedDomain) {
  // The constructor set both for the loopback store; without them the built-in defaults show.
  // read_cos_endpoint is called directly, so nothing is uploaded.
  env.unset("KESTOVA_COS_SCHEME");
  env.unset("KESTOVA_COS_DOMAIN");

  const CosEndpoint endpoint = read_cos_endpoint();

  EXPECT_EQ(endpoint.scheme, "https");
  EXPECT_EQ(endpoint.domain, "myqcloud.com");
}

}  // namespace
}  // namespace kestova::kestova_api
