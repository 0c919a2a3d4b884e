// Accounts, sign-in and tokens.
#include "service_client.hpp"

#include "common/crypto.hpp"
#include "common/json.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace kestova::test {
namespace {

constexpr const char* kMeetings = "/api/v1/meeting-companion/meetings";

// Counts dots plus one: "a.b.c" gives 3, the header, payload and signature of a JWT. An empty
// string gives 1, so a missing token fails the comparison too.
int segments(const std::string& token) { return int(std::count(token.begin(), token.end(), '.')) + 1; }

TEST(ServiceStart, PrintsListeningLineAndAnswersTestLoginWithJwtEnvelope) {
  Service svc;
  const auto r = post(svc.port(), "/api/public/auth/test-login", {{"username", "alice"}});
  ASSERT_EQ(r.status, 200u);
  const auto body = r.body_json();
  EXPECT_EQ(body["code"], 200);
  EXPECT_TRUE(body["message"].is_string());
  const std::string token = body["data"]["token"];
  EXPECT_EQ(segments(token), 3);
  EXPECT_EQ(body["data"]["username"], "alice");
  EXPECT_FALSE(body["data"]["userId"].get<std::string>().empty());

  // The same name signs in to the same account.
  const auto again = post(svc.port(), "/api/public/auth/test-login", {{"username", "alice"}}).body_json();
  EXPECT_EQ(again["data"]["userId"], body["data"]["userId"]);

  struct stat st {};
  ASSERT_EQ(::stat((svc.data_dir() / "jwt-secret").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries, so a regular file's 0100600
  // compares as 0600: read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((svc.data_dir() / "service.sqlite3").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the database holds password hashes";
}

// The account is made by the command line before a service starts on the same data folder. The
// password goes in with a newline and is later used without one, so the sign-in also shows that
// the line ending isn't taken as part of it.
TEST(Accounts, CreateUserReadsPasswordFromStdinAndStoresOnlyAHash) {
  TempDir dir;
  const auto data = (dir.path() / "data").string();
  const std::string password = "correct horse battery staple";
  const auto created = run_service_command({"--data", data, "--create-user", "bob"}, password + "\n");
  EXPECT_EQ(created.exit_code, 0);
  EXPECT_NE(created.out.find("created user bob"), std::string::npos);

  const auto again = run_service_command({"--data", data, "--create-user", "bob"}, "another password\n");
  EXPECT_EQ(again.exit_code, 0) << "an existing account is not an error";
  EXPECT_NE(again.out.find("already exists"), std::string::npos);

  const auto empty = run_service_command({"--data", data, "--create-user", "carol"}, "\n");
  EXPECT_EQ(empty.exit_code, 2);

  Service svc(data, {"--test-hooks"});
  const auto ok = post(svc.port(), "/api/auth/login", {{"username", "bob"}, {"password", password}});
  ASSERT_EQ(ok.status, 200u) << ok.body;
  EXPECT_EQ(segments(ok.body_json()["data"]["token"]), 3);

  struct Case {
    const char* name;
    json body;
  };
  // "another password" is the one given to the second --create-user run, so its refusal shows that
  // creating an existing account leaves the first password in place. Both cases expect the same
  // message, so the answer doesn't tell whether the name exists.
  const std::vector<Case> refused = {
      {"wrong password", {{"username", "bob"}, {"password", "another password"}}},
      {"unknown user", {{"username", "nobody"}, {"password", password}}},
  };
  for (const auto& c : refused) {
    const auto r = post(svc.port(), "/api/auth/login", c.body);
    EXPECT_EQ(r.status, 401u) << c.name;
    EXPECT_EQ(r.body_json()["code"], 401) << c.name;
    EXPECT_EQ(r.body_json()["message"], "Invalid username or password.") << c.name;
  }

  // A password account cannot be entered through the test sign-in.
  EXPECT_EQ(post(svc.port(), "/api/public/auth/test-login", {{"username", "bob"}}).status, 403u);

  // Stopped before the files are read, so that the service is no longer writing to them.
  svc.stop();
  std::ifstream db(svc.data_dir() / "service.sqlite3", std::ios::binary);
  std::stringstream bytes;
  bytes << db.rdbuf();
  // SQLite may keep recent changes in the write-ahead log, so the main file alone wouldn't prove
  // the point. The log may also be gone after a clean stop; copying from the unopened stream then
  // adds nothing and sets the failbit on bytes, while str() still returns what was copied. The
  // database has to go first, because a stream in that state ignores later insertions.
  std::ifstream wal(svc.data_dir() / "service.sqlite3-wal", std::ios::binary);
  bytes << wal.rdbuf();
  EXPECT_EQ(bytes.str().find(password), std::string::npos) << "the password must never be stored in clear";
}

TEST(Accounts, MalformedSignInBodiesGetClearErrors) {
  Service svc;
  struct Case {
    const char* body;
    const char* message;
  };
  // Sent as raw text because the first body isn't JSON at all. A null password counts as missing
  // and gets "is required", while a value of the wrong type gets its own message.
  const std::vector<Case> cases = {
      {"{not json", "Malformed JSON body"},
      {"[1,2]", "JSON body must be an object"},
      {R"({"username": 5, "password": "x"})", "username must be a string"},
      {R"({"password": "x"})", "username is required"},
      {R"({"username": "a", "password": null})", "password is required"},
  };
  for (const auto& c : cases) {
    const auto r = http(svc.port(), "POST", "/api/auth/login", c.body);
    EXPECT_EQ(r.status, 400u) << c.body;
    EXPECT_EQ(r.body_json()["message"], c.message) << c.body;
    EXPECT_EQ(r.body_json()["code"], 400) << c.body;
  }
  const auto bad_name = post(svc.port(), "/api/public/auth/test-login", {{"username", ""}});
  EXPECT_EQ(bad_name.status, 400u);
}

TEST(Tokens, ExpiredAndInvalidTokensAnswer401WithRecognisableMessages) {
  Service svc;
  const std::string good = test_login(svc.port(), "dana");
  std::string tampered = good;
  // Changes the last character but one because in base64url the final character may hold unused
  // bits, and altering those could leave the decoded signature the same. Swapping 'A' for 'B' and
  // anything else for 'A' makes sure that the token really differs.
  tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';

  Service other;  // another data folder, another signing secret
  const std::string foreign = test_login(other.port(), "dana");

  struct Case {
    const char* name;
    std::string token;
    const char* message;
  };
  // The expired token was issued 100 s ago and ran out 5 s ago; it comes from the same service, so
  // its signature is good and only its age is at fault. That is why its message differs from the
  // "invalid jwt" cases.
  const std::vector<Case> cases = {
      {"missing", "", "not authenticated"},
      {"not a jwt", "abc", "invalid jwt"},
      {"tampered", tampered, "invalid jwt"},
      {"foreign secret", foreign, "invalid jwt"},
      {"expired", mint_token(svc.port(), "dana", -5, 100), "jwt expired"},
  };
  for (const auto& c : cases) {
    const auto r = get(svc.port(), kMeetings, c.token);
    EXPECT_EQ(r.status, 401u) << c.name;
    EXPECT_EQ(r.body_json()["message"], c.message) << c.name;
    EXPECT_EQ(r.body_json()["detail"], c.message) << c.name;
  }
  // The untouched token is accepted at the same address, so the refusals above come from the
  // tokens and not from the route.
  EXPECT_EQ(get(svc.port(), kMeetings, good).status, 200u);
}

// The two minted tokens both live 100 s, so the last fifth starts at 20 s left: the one with 100 s
// left gets no successor, the one with 15 s left does. The successor arrives in the x-new-token
// header of an ordinary answer.
TEST(Tokens, RenewedInTheLastFifthOfLife) {
  Service svc;
  test_login(svc.port(), "erin");
  const auto fresh = get(svc.port(), kMeetings, mint_token(svc.port(), "erin", 100, 0));
  EXPECT_EQ(fresh.status, 200u);
  EXPECT_EQ(fresh.header("x-new-token"), "");

  const auto ageing = get(svc.port(), kMeetings, mint_token(svc.port(), "erin", 15, 85));  // 15 s of 100 left
  ASSERT_EQ(ageing.status, 200u);
  const std::string renewed = ageing.header("x-new-token");
  ASSERT_EQ(segments(renewed), 3);
  const auto with_renewed = get(svc.port(), kMeetings, renewed);
  EXPECT_EQ(with_renewed.status, 200u);
  EXPECT_EQ(with_renewed.header("x-new-token"), "") << "a renewed token has its whole life ahead";
}

// What a token says about itself (the service signs, it does not encrypt).
json token_payload(const std::string& token) {
  // Cuts out the part between the two dots: in "ab.cd.ef" they sit at 2 and 5, so substr(3, 2)
  // gives "cd". The signature isn't checked, so this suits only looking into a token.
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  return json::parse(crypto::base64url_decode(token.substr(first + 1, second - first - 1)).value());
}

// Each minted token has 10 s left of a 100 s life and so is due for renewal by its own age. Only
// the time since sign-in varies, which makes the session limit the deciding factor.
TEST(Tokens, RenewalsEndAtTheSessionsMaximumAge) {
  Service svc({"--session-max-age", "100", "--test-hooks"});
  test_login(svc.port(), "gil");
  auto mint = [&](std::int64_t signed_in_ago) {
    return post(svc.port(), "/dev/token",
                {{"username", "gil"}, {"expires_in", 10}, {"issued_ago", 90}, {"signed_in_ago", signed_in_ago}})
        .body_json()["token"]
        .get<std::string>();
  };

  const std::string ageing = mint(50);  // in its last tenth, signed in half a session ago: renewed
  const auto young = get(svc.port(), kMeetings, ageing);
  ASSERT_EQ(young.status, 200u);
  const json renewed = token_payload(young.header("x-new-token"));
  EXPECT_EQ(renewed["auth_time"], token_payload(ageing)["auth_time"]) << "renewal keeps the sign-in time";
  // The successor may run no further than 100 s after the original sign-in, however often it is
  // renewed.
  EXPECT_LE(renewed["exp"].get<std::int64_t>() - renewed["auth_time"].get<std::int64_t>(), 100);

  const auto near_the_end = get(svc.port(), kMeetings, mint(95));  // the session has 5 s left, the token 10
  EXPECT_EQ(near_the_end.status, 200u);
  EXPECT_EQ(near_the_end.header("x-new-token"), "") << "a successor could not outlive its predecessor";

  // Minted with a 10 s lifetime, yet refused, so the sign-in time limits a token as well as its
  // own expiry.
  const auto at_the_end = get(svc.port(), kMeetings, mint(105));  // the session ended 5 s ago
  EXPECT_EQ(at_the_end.status, 401u);
  EXPECT_EQ(at_the_end.body_json()["message"], "jwt expired");
}

TEST(Tokens, RealExpiryWithShortLifetime) {
  Service svc({"--token-ttl", "5", "--test-hooks"});
  const std::string token = test_login(svc.port(), "fay");
  EXPECT_EQ(get(svc.port(), kMeetings, token).status, 200u);
  // Waits 200 ms past the 5 s lifetime on the real clock, where the other tests mint tokens with
  // shifted times. The first request has to arrive within those 5 s.
  std::this_thread::sleep_for(std::chrono::milliseconds(5200));
  const auto r = get(svc.port(), kMeetings, token);
  EXPECT_EQ(r.status, 401u);
  EXPECT_EQ(r.body_json()["message"], "jwt expired");
}

// Separates two refusals: a valid token asking for someone else's profile gets 403, while a
// request without a token gets 401, even for an id that exists.
TEST(Profile, AnswersOwnProfileOnly) {
  Service svc;
  const auto login = post(svc.port(), "/api/public/auth/test-login", {{"username", "gus"}}).body_json();
  const std::string token = login["data"]["token"];
  const std::string id = login["data"]["userId"];
  const auto mine = get(svc.port(), "/api/users/" + id, token);
  ASSERT_EQ(mine.status, 200u);
  EXPECT_EQ(mine.body_json()["data"]["displayName"], "gus");
  // Only the key's presence is checked, so a null avatar passes as well.
  EXPECT_TRUE(mine.body_json()["data"].contains("avatarUrl"));

  const std::string other_id =
      post(svc.port(), "/api/public/auth/test-login", {{"username", "hal"}}).body_json()["data"]["userId"];
  EXPECT_EQ(get(svc.port(), "/api/users/" + other_id, token).status, 403u);
  const auto anonymous = get(svc.port(), "/api/users/" + id);
  EXPECT_EQ(anonymous.status, 401u);
  EXPECT_EQ(anonymous.body_json()["message"], "not authenticated");
}

}  // namespace
}  // namespace kestova::test
