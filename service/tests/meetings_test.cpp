// The meeting service: list, detail, update, delete, send, bad input, persistence.
#include "service_client.hpp"

#include <gtest/gtest.h>

namespace kestova::test {
namespace {

// Exercises the meeting routes end to end, from seeding through list, detail, update, send and
// delete, and checks the exact error for bad requests. Meetings are put in place through
// /dev/meetings, which takes the owner's name and no token; the routes under test are then called
// with the token of a signed-in user, who sees just their own meetings. The fixture gives each of
// its tests a fresh service with no meetings, while the persistence test starts two services in
// turn on one folder.
constexpr const char* kBase = "/api/v1/meeting-companion";

std::string seed(const Service& svc, const std::string& user, const json& extra = json::object()) {
  json body = {{"username", user}};
  // Fields in extra win over the body's own, username included. A meeting seeded without
  // "completed" counts as finished, which the send test relies on.
  body.update(extra);
  const auto r = post(svc.port(), "/dev/meetings", body);
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.body_json()["meeting_id"];
}

std::string path(const char* tail) { return std::string(kBase) + tail; }

class Meetings : public ::testing::Test {
 protected:
  // svc comes before token because members are initialised in order and the login needs the port.
  Service svc;
  std::string token = test_login(svc.port(), "kim");
};

TEST_F(Meetings, ListPagesNewestFirstAndFiltersByStatus) {
  std::vector<std::string> ids;
  // Even i are completed, so M0, M2 and M4 are finished and M1 and M3 are active, which gives the
  // active total of 2. Newest first in pages of two, that is M4 M3, then M2 M1, then M0 alone on
  // page 3.
  for (int i = 0; i < 5; ++i)
    ids.push_back(seed(svc, "kim", {{"title", "M" + std::to_string(i)}, {"completed", i % 2 == 0}}));
  test_login(svc.port(), "lee");
  // Seeded last, so if it leaked it would be at the top of page 1 and make the total 6.
  seed(svc, "lee");  // another user's meeting stays invisible

  const auto page1 = get(svc.port(), path("/meetings?page=1&page_size=2"), token).body_json();
  EXPECT_EQ(page1["total"], 5);
  ASSERT_EQ(page1["items"].size(), 2u);
  EXPECT_EQ(page1["items"][0]["id"], ids[4]);
  EXPECT_EQ(page1["items"][0]["meeting_id"], ids[4]);
  EXPECT_EQ(page1["items"][1]["id"], ids[3]);
  const auto page3 = get(svc.port(), path("/meetings?page=3&page_size=2"), token).body_json();
  ASSERT_EQ(page3["items"].size(), 1u);
  EXPECT_EQ(page3["items"][0]["id"], ids[0]);

  const auto active = get(svc.port(), path("/meetings?status=active"), token).body_json();
  EXPECT_EQ(active["total"], 2);
  for (const auto& item : active["items"]) EXPECT_EQ(item["status"], "active");

  // Values outside the range, a page that is no number and an unknown status are refused, not
  // clamped or ignored.
  for (const char* bad : {"/meetings?page=0", "/meetings?page_size=101", "/meetings?page=x", "/meetings?status=gone"})
    EXPECT_EQ(get(svc.port(), path(bad), token).status, 400u) << bad;
}

TEST_F(Meetings, DetailCarriesTheTranscriptInOrder) {
  const std::string id =
      seed(svc, "kim",
           {{"title", "Planning"},
            {"note", "my notes"},
            {"transcript",
             {{{"track", "mic"}, {"speaker", "You"}, {"text", "first"}, {"start_ms", 0}, {"end_ms", 900}},
              {{"track", "system"}, {"speaker", "Ann"}, {"text", "second"}, {"start_ms", 1000}, {"end_ms", 1800}}}}});
  const auto d = post(svc.port(), path("/meetings/detail"), {{"meeting_id", id}, {"include_transcript", true}}, token);
  ASSERT_EQ(d.status, 200u) << d.body;
  const auto body = d.body_json();
  EXPECT_EQ(body["title"], "Planning");
  EXPECT_EQ(body["user_note"], "my notes");
  ASSERT_EQ(body["transcript"].size(), 2u);
  EXPECT_EQ(body["transcript"][0]["text"], "First.");
  EXPECT_EQ(body["transcript"][1]["track"], "system");
  EXPECT_EQ(body["transcript"][1]["speaker"], "Ann");
  EXPECT_EQ(body["transcript"][1]["start_ms"], 1000);
  EXPECT_TRUE(body["transcript"][1]["id"].is_string());

  const auto without = post(svc.port(), path("/meetings/detail"),
                            {{"meeting_id", std::stoll(id)}, {"include_transcript", false}}, token);
  EXPECT_FALSE(without.body_json().contains("transcript")) << "ids may also come as numbers";
}

TEST_F(Meetings, UpdateDeleteAndSend) {
  const std::string id = seed(svc, "kim", {{"completed", false}});
  const auto up =
      post(svc.port(), path("/meetings/update"), {{"meeting_id", id}, {"title", "Renamed"}, {"note", "n1"}}, token);
  ASSERT_EQ(up.status, 200u) << up.body;
  EXPECT_EQ(up.body_json()["title"], "Renamed");
  EXPECT_EQ(up.body_json()["user_note"], "n1");
  // A field left out keeps its stored value: the title set above has to survive a change of the
  // note.
  const auto note_only =
      post(svc.port(), path("/meetings/update"), {{"meeting_id", id}, {"note", "n2"}}, token).body_json();
  EXPECT_EQ(note_only["title"], "Renamed");
  EXPECT_EQ(note_only["user_note"], "n2");
  const auto neither = post(svc.port(), path("/meetings/update"), {{"meeting_id", id}}, token);
  EXPECT_EQ(neither.status, 400u);
  EXPECT_EQ(neither.body_json()["message"], "At least one of title or note is required.");

  const auto early_send = post(svc.port(), path("/meetings/send"), {{"meeting_id", id}}, token);
  EXPECT_EQ(early_send.status, 409u);
  EXPECT_NE(early_send.body_json()["message"].get<std::string>().find("Finish the meeting before sending"),
            std::string::npos);
  const std::string done = seed(svc, "kim");
  const auto sent = post(svc.port(), path("/meetings/send"), {{"meeting_id", done}}, token);
  ASSERT_EQ(sent.status, 200u);
  EXPECT_EQ(sent.body_json()["sent"], true);
  // items[0] is the meeting just sent, as it was seeded last and the list is newest first.
  EXPECT_TRUE(get(svc.port(), path("/meetings"), token).body_json()["items"][0]["sent_at"].is_string());

  EXPECT_EQ(post(svc.port(), path("/meetings/delete"), {{"meeting_id", id}}, token).status, 200u);
  const auto gone = post(svc.port(), path("/meetings/detail"), {{"meeting_id", id}}, token);
  EXPECT_EQ(gone.status, 404u);
  EXPECT_EQ(gone.body_json()["message"], "Meeting not found");
  // An id in UUID form is treated as one that matches nothing, unlike "12a" in the bad-input test,
  // which gets a 400.
  const auto uuid =
      post(svc.port(), path("/meetings/delete"), {{"meeting_id", "0b8e2a4c-1f2d-4c3b-9a8e-2f4c6d8e0a1b"}}, token);
  EXPECT_EQ(uuid.status, 404u);
  EXPECT_EQ(uuid.body_json()["message"], "Meeting not found");
}

TEST_F(Meetings, ReportsThatNoRecogniserRunsAndOnlyToASignedInCaller) {
  const auto answer = get(svc.port(), path("/recogniser"), token);
  EXPECT_EQ(answer.status, 200u);
  EXPECT_EQ(answer.body_json(), (json{{"name", nullptr}, {"local", true}}));
  EXPECT_EQ(get(svc.port(), path("/recogniser")).status, 401u);
}

// The answer is 404 and not 403, the same as for an id that was never given out, so it does not
// tell that the meeting exists. Update is tried apart from the loop because its body needs a title
// or note as well.
TEST_F(Meetings, OtherUsersMeetingsAreNotFound) {
  test_login(svc.port(), "mo");
  const std::string theirs = seed(svc, "mo");
  for (const char* route : {"/meetings/detail", "/meetings/delete", "/meetings/send"})
    EXPECT_EQ(post(svc.port(), path(route), {{"meeting_id", theirs}}, token).status, 404u) << route;
  EXPECT_EQ(post(svc.port(), path("/meetings/update"), {{"meeting_id", theirs}, {"title", "x"}}, token).status, 404u);
}

TEST_F(Meetings, BadInputGetsA4xxAndTheServiceKeepsRunning) {
  struct Case {
    const char* route;
    std::string body;
    unsigned status;
    const char* message;
  };
  // No meeting is seeded, so a 400 for id "1" shows that field types are checked before the
  // meeting is looked up; otherwise it would be a 404. An id of the wrong kind (true, -3) gets
  // another message than a string that is not all digits ("12a").
  const std::vector<Case> cases = {
      {"/meetings/detail", "{", 400, "Malformed JSON body"},
      {"/meetings/detail", "\"text\"", 400, "JSON body must be an object"},
      {"/meetings/detail", R"({"meeting_id": true})", 400, "meeting_id must be a string of digits"},
      {"/meetings/detail", R"({"meeting_id": "12a"})", 400, "Invalid meeting id"},
      {"/meetings/detail", R"({"meeting_id": -3})", 400, "meeting_id must be a string of digits"},
      {"/meetings/detail", R"({"meeting_id": "99999"})", 404, "Meeting not found"},
      {"/meetings/detail", R"({"meeting_id": "1", "include_transcript": "yes"})", 400,
       "include_transcript must be a boolean"},
      {"/meetings/update", R"({"meeting_id": "1", "title": 7})", 400, "title must be a string"},
      {"/meetings/nope", "{}", 404, "Not found"},
  };
  for (const auto& c : cases) {
    // Sent through http() so that the body goes out as written, even when it is not valid JSON.
    const auto r = http(svc.port(), "POST", path(c.route), c.body, {{"Authorization", "Bearer " + token}});
    EXPECT_EQ(r.status, c.status) << c.route << " " << c.body;
    EXPECT_EQ(r.body_json()["message"], c.message) << c.route << " " << c.body;
  }
  EXPECT_EQ(http(svc.port(), "GET", path("/meetings/detail"), "", {{"Authorization", "Bearer " + token}}).status, 405u);

  // Deeply nested JSON is just bad input.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  // At 400,000 bytes the body is far below the size limit, so it is the depth that gets it
  // refused.
  EXPECT_EQ(http(svc.port(), "POST", path("/meetings/detail"), deep, {{"Authorization", "Bearer " + token}}).status,
            400u);

  // 10,485,761 bytes, one past 10 MiB. Blanks alone are not valid JSON either, so the 413 shows
  // that the size is judged before the content.
  const std::string huge(10 * 1024 * 1024 + 1, ' ');
  const auto big = http(svc.port(), "POST", path("/meetings/update"), huge, {{"Authorization", "Bearer " + token}});
  EXPECT_EQ(big.status, 413u);

  EXPECT_EQ(get(svc.port(), path("/meetings"), token).status, 200u) << "still serving";
}

TEST_F(Meetings, LargeBodiesAnnouncedWithExpectContinueAreAccepted) {
  const std::string id = seed(svc, "kim");
  const std::string note(200 * 1024, 'n');  // notes are capped at 256 KiB
  unsigned interim = 0;
  const auto r = post_after_continue(svc.port(), path("/meetings/update"),
                                     json{{"meeting_id", id}, {"note", note}}.dump(), token, interim);
  EXPECT_EQ(interim, 100u);
  ASSERT_EQ(r.status, 200u);
  EXPECT_EQ(r.body_json()["user_note"].get<std::string>().size(), note.size());
}

TEST(Persistence, DataSurvivesARestartOnTheSameFolder) {
  TempDir dir;
  const auto data = dir.path() / "data";
  ASSERT_EQ(run_service_command({"--data", data.string(), "--create-user", "nia"}, "pw-123456\n").exit_code, 0);
  // Kept outside the block, as the second service is asked with the token and id of the first.
  std::string token, id;
  {
    // Leaving the block destroys this service, so the next one starts on a folder no longer in
    // use.
    Service svc(data, {"--test-hooks"});
    token = post(svc.port(), "/api/auth/login", {{"username", "nia"}, {"password", "pw-123456"}})
                .body_json()["data"]["token"];
    id = seed(svc, "nia", {{"title", "Kept"}, {"transcript", {{{"text", "We decided to ship on Friday."}}}}});
    ASSERT_EQ(
        post(svc.port(), path("/meetings/template/generate"), {{"meeting_id", id}, {"template_id", "general"}}, token)
            .status,
        200u);
    ASSERT_EQ(post(svc.port(), path("/templates/unbind"), {{"template_id", "stand_up"}, {"template_source", "builtin"}},
                   token)
                  .status,
              200u);
  }
  Service svc(data, {"--test-hooks"});
  EXPECT_EQ(get(svc.port(), path("/meetings"), token).status, 200u) << "tokens outlive a restart (same secret)";
  EXPECT_EQ(post(svc.port(), "/api/auth/login", {{"username", "nia"}, {"password", "pw-123456"}}).status, 200u);
  const auto detail = post(svc.port(), path("/meetings/detail"), {{"meeting_id", id}}, token).body_json();
  EXPECT_EQ(detail["title"], "Kept");
  EXPECT_EQ(detail["transcript"][0]["text"], "We decided to ship on Friday.");
  EXPECT_EQ(detail["template_outputs"].size(), 1u);
  const auto installed = get(svc.port(), path("/templates"), token).body_json()["builtin"];
  // The count of built-in templates with stand_up unbound, so it shows the unbind was kept. Adding
  // a built-in template means raising it.
  EXPECT_EQ(installed.size(), 14u);
}

}  // namespace
}  // namespace kestova::test
