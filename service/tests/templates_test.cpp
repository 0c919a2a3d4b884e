// Templates (installed, marketplace, bind, user templates) and template generation.
#include "service_client.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kestova::test {
namespace {

// Drives the template routes over HTTP against a running service and checks the JSON that comes
// back. A test seeds a meeting through a dev route as the fixture's user, asks for an output by
// template id, and then picks sections out of the reply by their section id. Ids link the steps:
// the meeting id goes into generation, the output id of a reply goes into the update route, and
// the id of a created template goes into bind and generation. A second login is used where one
// user's meetings and templates must stay out of another's reach.
std::string path(const std::string& tail) { return "/api/v1/meeting-companion" + tail; }

const json kTranscript = json::array({
    {{"track", "system"},
     {"speaker", "Ann"},
     {"text", "Welcome everyone, today we review the mobile release plan and the billing migration."},
     {"start_ms", 0}},
    {{"track", "mic"},
     {"speaker", "You"},
     {"text", "The billing migration is on track and the new database cluster is ready."},
     {"start_ms", 4000}},
    {{"track", "system"},
     {"speaker", "Ann"},
     {"text", "We decided to ship the mobile release on Monday after the final review."},
     {"start_ms", 9000}},
    {{"track", "system"},
     {"speaker", "Ben"},
     {"text", "I will send the updated rollout checklist by Friday."},
     {"start_ms", 14000}},
    {{"track", "mic"},
     {"speaker", "You"},
     {"text", "There is a risk that the payment provider delays the certificate renewal."},
     {"start_ms", 19000}},
    {{"track", "system"},
     {"speaker", "Ann"},
     {"text", "Who owns the customer announcement for the billing migration?"},
     {"start_ms", 24000}},
});

class Templates : public ::testing::Test {
 protected:
  // Must stay above token: members are initialised in declaration order, and the login needs the
  // port of a service that already exists.
  Service svc;
  std::string token = test_login(svc.port(), "pat");

  // The dev route takes the owner from the body and no token, so the username here has to be the
  // one the fixture's token belongs to. With another name, the calls that follow would answer 404
  // "Meeting not found".
  std::string seed(const json& transcript, const std::string& note = "") {
    return post(svc.port(), "/dev/meetings",
                {{"username", "pat"}, {"title", "Release sync"}, {"note", note}, {"transcript", transcript}})
        .body_json()["meeting_id"];
  }
  // The note travels as JSON null when the caller gives none, so the key is always present. A
  // generation that finds nothing to work with is still a 200: its failure is in the "status"
  // field of the returned body, which the caller has to check.
  json generate(const std::string& id, const std::string& template_id, const json& note = nullptr,
                const std::string& language = "en") {
    const auto r = post(svc.port(), path("/meetings/template/generate"),
                        {{"meeting_id", id},
                         {"template_id", template_id},
                         {"template_source", "builtin"},
                         {"note", note},
                         {"language", language}},
                        token);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns json.
    EXPECT_EQ(r.status, 200u) << r.body;
    return r.body_json();
  }
};

// The first section with a matching id wins. The output has to carry a "sections" array, since
// operator[] on a const json cannot add a missing key.
std::string section(const json& output, const std::string& id) {
  for (const auto& s : output["sections"])
    if (s["section_id"] == id) return s["content"];
  return "<missing>";
}

TEST_F(Templates, GenerationFillsSectionsByCuesAndIsDeterministic) {
  const std::string id = seed(kTranscript, "Remember the budget review.");
  const json out = generate(id, "general");
  EXPECT_EQ(out["status"], "completed");
  EXPECT_EQ(out["template_id"], "general");
  EXPECT_EQ(out["title"], "Release sync");
  EXPECT_FALSE(section(out, "summary").empty());
  EXPECT_NE(section(out, "decisions").find("We decided to ship the mobile release on Monday"), std::string::npos);
  EXPECT_NE(section(out, "action_items").find("- I will send the updated rollout checklist by Friday. (Ben)"),
            std::string::npos);
  EXPECT_NE(section(out, "open_questions").find("Who owns the customer announcement"), std::string::npos);
  const std::string markdown = out["markdown"];
  EXPECT_TRUE(markdown.starts_with("## Summary\n\n")) << markdown;
  EXPECT_EQ(markdown.find("Release sync"), std::string::npos) << "the title is its own field, not a heading";
  EXPECT_NE(markdown.find("\n\n## Decisions\n\n"), std::string::npos);
  EXPECT_TRUE(out["output_id"].is_string());

  const json again = generate(id, "general");
  EXPECT_EQ(again["markdown"], out["markdown"]);
  EXPECT_EQ(again["sections"], out["sections"]);
  EXPECT_NE(again["output_id"], out["output_id"]);

  const json risky = generate(id, "project_sync");
  EXPECT_NE(section(risky, "roadblocks_and_risks").find("payment provider delays"), std::string::npos);

  const auto list = get(svc.port(), path("/meetings?page=1&page_size=1"), token).body_json()["items"][0];
  EXPECT_EQ(list["summary_status"], "completed");
  EXPECT_FALSE(list["short_summary"].get<std::string>().empty());
}

// Each entry of a list section, without its marker and the speaker that may follow it.
std::vector<std::string> entries(const std::string& content) {
  std::vector<std::string> out;
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    // Lines without the marker are passed over, so a section written as prose yields an empty list
    // and its caller's loop has nothing to compare.
    if (!line.starts_with("- ")) continue;
    line = line.substr(2);
    if (const auto owner = line.rfind(" ("); owner != std::string::npos && line.ends_with(")")) line.resize(owner);
    out.push_back(line);
  }
  return out;
}

// Checks that nothing is invented: list entries in the sections of each built-in template must be
// found word for word in the note or the transcript.
TEST_F(Templates, EveryBuiltInTemplateGetsEverySectionFromTheTranscript) {
  // Note and spoken lines are joined into one string with single spaces, so one search covers them
  // all. The note text must equal the one given to seed() below.
  std::string spoken = "Remember the budget review.";
  for (const auto& line : kTranscript) spoken += " " + line["text"].get<std::string>();
  const std::string id = seed(kTranscript, "Remember the budget review.");
  const json builtin = get(svc.port(), path("/templates"), token).body_json()["builtin"];
  // The catalogue test pins the same number, and one less after an unbind, so a new built-in
  // template means changing both tests.
  ASSERT_EQ(builtin.size(), 15u);
  for (const auto& t : builtin) {
    const json out = generate(id, t["id"]);
    ASSERT_EQ(out["status"], "completed") << t["id"];
    ASSERT_EQ(out["sections"].size(), t["sections"].size()) << t["id"];
    for (const auto& s : t["sections"]) {
      const std::string content = section(out, s["id"]);
      // Emptiness needs its own check, because searching for an empty string succeeds at position
      // 0 and the comparison below would pass.
      EXPECT_FALSE(content.empty()) << t["id"] << "/" << s["id"];
      // Only the first 40 bytes have to match, which leaves a summary free to continue with a
      // sentence that does not follow directly in the transcript. A shorter summary is compared
      // whole, as substr stops at the end.
      if (s["kind"] == "summary") EXPECT_NE(spoken.find(content.substr(0, 40)), std::string::npos) << content;
      for (const auto& entry : entries(content))
        EXPECT_NE(spoken.find(entry), std::string::npos) << t["id"] << "/" << s["id"] << ": " << entry;
    }
  }
}

TEST_F(Templates, ChineseOutputsHaveChineseHeadingsAndKeepThemWhenEdited) {
  const std::string id = seed(kTranscript);
  const json zh = generate(id, "general", nullptr, "zh");
  EXPECT_EQ(zh["language"], "zh");
  const std::string markdown = zh["markdown"];
  // The language decides the headings. The section content keeps the words of the meeting, which
  // is why the decisions of the Chinese and the English output are compared as equal further down.
  for (const char* heading : {"## 摘要", "## 要点", "## 决策", "## 待办事项", "## 待解决问题"})
    EXPECT_NE(markdown.find(heading), std::string::npos) << heading << " in " << markdown;
  EXPECT_EQ(markdown.find("## Decisions"), std::string::npos);
  EXPECT_EQ(section(zh, "decisions"), section(generate(id, "general"), "decisions"));

  const json draft = generate(id, "sales_follow_up", nullptr, "zh");
  // A drafted message is the exception: its greeting is written by the service and so follows the
  // output language.
  EXPECT_TRUE(section(draft, "follow_up_message_draft").starts_with("大家好，"));
  EXPECT_NE(draft["markdown"].get<std::string>().find("## 跟进消息草稿"), std::string::npos);

  // With an empty meeting title the output is named after the template. Chinese has its own
  // template name, while German gets the English one.
  const std::string untitled =
      post(svc.port(), "/dev/meetings", {{"username", "pat"}, {"title", ""}, {"transcript", kTranscript}})
          .body_json()["meeting_id"];
  EXPECT_EQ(generate(untitled, "stand_up", nullptr, "zh")["title"], "站会");
  EXPECT_EQ(generate(untitled, "stand_up", nullptr, "de")["title"], "Stand-up");

  // The Chinese heading has to lead back to the section id "decisions" when the edited text is
  // split into sections again.
  const std::string edited = "# 发布同步\n\n## 决策\n\n- 周一发布\n";
  const auto r = post(svc.port(), path("/meetings/template/output/update"),
                      {{"meeting_id", id}, {"output_id", zh["output_id"]}, {"markdown", edited}}, token);
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_EQ(section(r.body_json(), "decisions"), "- 周一发布");
}

// Both outputs belong to one meeting and the failed one is made first, so their order in the list
// shows the order of creation.
TEST_F(Templates, EmptyMeetingFailsWithAMessageAndOutputsAreListedOldestFirst) {
  const std::string empty = seed(json::array());
  const json failed = generate(empty, "general");
  EXPECT_EQ(failed["status"], "failed");
  EXPECT_FALSE(failed["error_message"].get<std::string>().empty());
  // A note sent with the request is enough material even though the transcript is empty.
  const json from_note = generate(empty, "quick_notes", "We will call the vendor tomorrow. Prices went up.");
  EXPECT_EQ(from_note["status"], "completed");
  EXPECT_NE(section(from_note, "tasks").find("We will call the vendor tomorrow."), std::string::npos);

  const auto all = post(svc.port(), path("/meetings/template/outputs"), {{"meeting_id", empty}, {"limit", 20}}, token)
                       .body_json()["items"];
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["status"], "failed");
  EXPECT_EQ(all[1]["status"], "completed");
  // The template filter leaves one of the two outputs, the one made from the note.
  const auto filtered = post(svc.port(), path("/meetings/template/outputs"),
                             {{"meeting_id", empty}, {"template_id", "quick_notes"}, {"limit", 20}}, token)
                            .body_json()["items"];
  ASSERT_EQ(filtered.size(), 1u);

  const auto missing =
      post(svc.port(), path("/meetings/template/generate"), {{"meeting_id", empty}, {"template_id", "no_such"}}, token);
  EXPECT_EQ(missing.status, 404u);
  EXPECT_EQ(missing.body_json()["message"], "Template not found");
}

// The edited markdown comes back byte for byte, including the final newline, while the sections
// are cut out of it: the text between "## Summary" and "## Decisions" becomes "Short and sweet."
// without the blank lines around it.
TEST_F(Templates, OutputUpdateKeepsEditedMarkdownAndRederivesSections) {
  const std::string id = seed(kTranscript);
  const json out = generate(id, "general");
  const std::string edited = "# Release sync\n\n## Summary\n\nShort and sweet.\n\n## Decisions\n\n- Ship Monday\n";
  const auto r = post(
      svc.port(), path("/meetings/template/output/update"),
      {{"meeting_id", id}, {"output_id", out["output_id"]}, {"title", "Release sync"}, {"markdown", edited}}, token);
  ASSERT_EQ(r.status, 200u) << r.body;
  EXPECT_EQ(r.body_json()["markdown"], edited);
  EXPECT_EQ(section(r.body_json(), "summary"), "Short and sweet.");
  EXPECT_EQ(section(r.body_json(), "decisions"), "- Ship Monday");

  // A failed output has an id like any other, but editing it is a conflict and answers 409.
  const std::string empty = seed(json::array());
  const json failed = generate(empty, "general");
  const auto not_completed =
      post(svc.port(), path("/meetings/template/output/update"),
           {{"meeting_id", empty}, {"output_id", failed["output_id"]}, {"markdown", "x"}}, token);
  EXPECT_EQ(not_completed.status, 409u);
  EXPECT_NE(not_completed.body_json()["message"].get<std::string>().find("Only completed template outputs"),
            std::string::npos);
  // "999999" is a well-formed id that matches no output, so the lookup fails. "x1" further down is
  // not a number and gets a different message.
  const auto unknown = post(svc.port(), path("/meetings/template/output/update"),
                            {{"meeting_id", id}, {"output_id", "999999"}, {"markdown", "x"}}, token);
  EXPECT_EQ(unknown.status, 404u);
  EXPECT_EQ(unknown.body_json()["message"], "Template output not found");
  const auto bad_id = post(svc.port(), path("/meetings/template/output/update"),
                           {{"meeting_id", id}, {"output_id", "x1"}, {"markdown", "x"}}, token);
  EXPECT_EQ(bad_id.body_json()["message"], "Invalid output id");
}

TEST_F(Templates, AnotherUsersMeetingIsNotFoundThroughTheTemplateRoutes) {
  const std::string id = seed(kTranscript);
  const json out = generate(id, "general");
  const std::string other = test_login(svc.port(), "quin");
  struct Case {
    const char* route;
    json body;
  };
  // The bodies carry the real meeting and output ids, so the refusal has to come from the
  // ownership of the meeting and not from an id that does not exist.
  const Case cases[] = {
      {"/meetings/template/outputs", {{"meeting_id", id}, {"limit", 20}}},
      {"/meetings/template/generate", {{"meeting_id", id}, {"template_id", "general"}, {"template_source", "builtin"}}},
      {"/meetings/template/output/update",
       {{"meeting_id", id}, {"output_id", out["output_id"]}, {"markdown", "# Overwritten"}}},
  };
  for (const Case& c : cases) {
    const auto r = post(svc.port(), path(c.route), c.body, other);
    EXPECT_EQ(r.status, 404u) << c.route << ": " << r.body;
    EXPECT_EQ(r.body_json()["message"], "Meeting not found") << c.route;
  }

  // Read again as the owner: one output with its old markdown shows that the refused generation
  // added nothing and the refused update changed nothing.
  const auto mine =
      post(svc.port(), path("/meetings/template/outputs"), {{"meeting_id", id}, {"limit", 20}}, token).body_json();
  ASSERT_EQ(mine["items"].size(), 1u);
  EXPECT_EQ(mine["items"][0]["markdown"], out["markdown"]);
}

TEST_F(Templates, CatalogueBindUnbindAndUserTemplates) {
  const auto installed = get(svc.port(), path("/templates"), token).body_json();
  ASSERT_EQ(installed["builtin"].size(), 15u);
  // A set makes the comparison independent of the order of the reply. Together with the size check
  // above, it also rules out a repeated id.
  std::set<std::string> ids;
  for (const auto& t : installed["builtin"]) {
    ids.insert(t["id"].get<std::string>());
    EXPECT_EQ(t["bound"], true);
    EXPECT_FALSE(t["sections"].empty());
  }
  // The brackets around the expected set are needed, as the macro would otherwise take the commas
  // inside the braces for argument separators.
  EXPECT_EQ(ids, (std::set<std::string>{"general", "quick_notes", "customer_discovery", "sales_follow_up",
                                        "account_management", "customer_success", "client_requirement", "project_sync",
                                        "project_kickoff", "issue_review", "stand_up", "weekly_team", "one_to_one",
                                        "hiring", "learning_notes"}));

  // Unbinding takes a template out of the installed list only. The market keeps listing it with
  // "bound" false, which is how it can be found and bound again.
  ASSERT_EQ(
      post(svc.port(), path("/templates/unbind"), {{"template_id", "hiring"}, {"template_source", "builtin"}}, token)
          .status,
      200u);
  EXPECT_EQ(get(svc.port(), path("/templates"), token).body_json()["builtin"].size(), 14u);
  const auto market = get(svc.port(), path("/templates/market"), token).body_json()["builtin"];
  ASSERT_EQ(market.size(), 15u);
  for (const auto& t : market) EXPECT_EQ(t["bound"], t["id"] != "hiring");
  post(svc.port(), path("/templates/bind"), {{"template_id", "hiring"}, {"template_source", "builtin"}}, token);
  EXPECT_EQ(get(svc.port(), path("/templates"), token).body_json()["builtin"].size(), 15u);

  const auto made = post(
      svc.port(), path("/templates/create"),
      {{"name", "Design crit"},
       {"sections", {{{"title", "Feedback"}, {"kind", "keyPoints"}}, {{"title", "Asks"}, {"kind", "actionItems"}}}}},
      token);
  ASSERT_EQ(made.status, 200u) << made.body;
  const std::string tid = made.body_json()["id"];
  EXPECT_EQ(get(svc.port(), path("/templates"), token).body_json()["user"][0]["id"], tid);

  // A user's templates are theirs: others neither see them, nor install them, nor generate with them.
  const std::string other = test_login(svc.port(), "quin");
  EXPECT_TRUE(get(svc.port(), path("/templates"), other).body_json()["user"].empty());
  EXPECT_TRUE(get(svc.port(), path("/templates/market"), other).body_json()["user"].empty());
  EXPECT_EQ(
      post(svc.port(), path("/templates/bind"), {{"template_id", tid}, {"template_source", "user"}}, other).status,
      404u);
  // Asked a second time after the refused bind, to show that the refusal left nothing installed.
  EXPECT_TRUE(get(svc.port(), path("/templates"), other).body_json()["user"].empty());
  // A meeting of the other user's own, so that the 404 below can only be about the template and
  // not about the meeting.
  const std::string others_meeting =
      post(svc.port(), "/dev/meetings", {{"username", "quin"}, {"title", "Q"}, {"transcript", kTranscript}})
          .body_json()["meeting_id"];
  EXPECT_EQ(post(svc.port(), path("/meetings/template/generate"),
                 {{"meeting_id", others_meeting}, {"template_id", tid}, {"template_source", "user"}}, other)
                .status,
            404u);
  EXPECT_EQ(get(svc.port(), path("/templates/market"), token).body_json()["user"][0]["id"], tid);

  const std::string id = seed(kTranscript);
  const auto gen = post(svc.port(), path("/meetings/template/generate"),
                        {{"meeting_id", id}, {"template_id", tid}, {"template_source", "user"}}, token);
  ASSERT_EQ(gen.status, 200u);
  EXPECT_EQ(gen.body_json()["sections"].size(), 2u);

  // A source that is not known or an id that is left out makes the request itself invalid, 400. A
  // valid request for a template that does not exist is 404.
  struct Bad {
    json body;
    unsigned status;
  };
  for (const auto& b : std::vector<Bad>{{{{"template_id", "general"}, {"template_source", "cloud"}}, 400},
                                        {{{"template_id", "nope"}, {"template_source", "builtin"}}, 404},
                                        {{{"template_source", "builtin"}}, 400}})
    EXPECT_EQ(post(svc.port(), path("/templates/bind"), b.body, token).status, b.status) << b.body.dump();
  EXPECT_EQ(
      post(svc.port(), path("/templates/create"), {{"name", "x"}, {"sections", {{{"kind", "poems"}}}}}, token).status,
      400u);
}

}  // namespace
}  // namespace kestova::test
