// What every generated note keeps to, whatever its wording: for five recorded meetings (the
// recogniser's lower-case, unpunctuated text, with its near-repeats, thanks and questions) and
// every built-in template, in English and in Chinese: no sentence said twice, no sentence in two
// sections, every action item with an owner and a verb, a summary of two to four sentences.
// The same meetings are also spoken by Festival voices and recognised through the live socket.
// Prints a table of the figures per template.
#include "common/crypto.hpp"
#include "common/text_util.hpp"
#include "service_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace kestova::test {
namespace {

std::string path(const std::string& tail) { return "/api/v1/meeting-companion" + tail; }

const char* const kMeetings[] = {"release_sync", "customer_call", "stand_up", "interview", "incident_review"};

json fixture_transcript(const std::string& name) {
  std::ifstream in(std::filesystem::path(KESTOVA_MEETING_FIXTURES) / (name + ".txt"));
  EXPECT_TRUE(in) << name;
  json lines = json::array();
  std::int64_t at = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto a = line.find('|'), b = line.find('|', a + 1);
    lines.push_back({{"track", line.substr(0, a)},
                     {"speaker", line.substr(a + 1, b - a - 1)},
                     {"text", line.substr(b + 1)},
                     {"start_ms", at},
                     {"end_ms", at + 3000}});
    at += 4000;
  }
  return lines;
}

// A sentence's words, to find the same sentence said twice in other words.
std::set<std::string> word_set(const std::string& sentence) {
  const auto w = word_tokens(sentence);
  return {w.begin(), w.end()};
}

bool nearly_same(const std::string& a, const std::string& b) {
  const auto x = word_set(a), y = word_set(b);
  std::size_t shared = 0;
  for (const auto& w : x) shared += y.count(w);
  const std::size_t either = x.size() + y.size() - shared;
  return either == 0 || double(shared) / double(either) >= 0.75;
}

struct Entry {
  std::string text;
  std::string owner;  // action items only
};

// The extracted sentences of a section: its list entries, or the sentences of its paragraph.
std::vector<Entry> entries(const json& section) {
  const std::string content = section["content"];
  std::vector<Entry> out;
  if (section["kind"] == "summary") {
    for (auto& s : split_sentences(content)) out.push_back({s, ""});
    return out;
  }
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("- ")) continue;
    Entry e{line.substr(2), ""};
    if (section["kind"] == "actionItems" && e.text.ends_with(")")) {
      const auto open = e.text.rfind(" (");
      if (open != std::string::npos) {
        e.owner = e.text.substr(open + 2, e.text.size() - open - 3);
        e.text.resize(open);
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

// Someone acts: "I", "we" or a name, then what they will do.
bool owner_and_verb(const Entry& e) {
  static const std::regex acts(
      R"((?:^|\s)(I|We|we|[A-Z][a-z]+|我们|我)(?:'ll|\s+(?:will|must|shall|(?:am|is|are) going to|(?:need|needs|have|has) to)|会|将|来|负责|需要|要)\s*\w+)");
  return !e.owner.empty() && std::regex_search(e.text, acts);
}

struct Figures {
  int notes = 0;
  int duplicated = 0;
  int in_two_sections = 0;
  int actions = 0;
  int actions_with_owner_and_verb = 0;
  std::size_t summary_min = 99, summary_max = 0;
};

// Checks one generated note, counting into fig.
void check_note(const json& out, const std::string& where, const std::string& language, Figures& fig) {
  ASSERT_EQ(out["status"], "completed") << where;
  ++fig.notes;
  if (language == "zh")
    EXPECT_TRUE(out["markdown"].get<std::string>().starts_with("内容保留会议中所用的语言。\n")) << where;
  std::vector<std::pair<std::string, std::string>> seen;  // sentence, section
  for (const auto& section : out["sections"]) {
    const std::string id = section["section_id"];
    EXPECT_FALSE(section["content"].get<std::string>().empty()) << where << "/" << id;
    // A message drafted for the attendees retells the meeting by design.
    if (id == "follow_up_message_draft") continue;
    const auto found = entries(section);
    if (section["kind"] == "summary") {
      fig.summary_min = std::min(fig.summary_min, found.size());
      fig.summary_max = std::max(fig.summary_max, found.size());
      EXPECT_GE(found.size(), 2u) << where << ": " << section["content"];
      EXPECT_LE(found.size(), 4u) << where << ": " << section["content"];
    }
    for (const auto& e : found) {
      for (const auto& [other, other_section] : seen) {
        if (!nearly_same(e.text, other)) continue;
        if (other_section == id) {
          ++fig.duplicated;
          ADD_FAILURE() << where << ": said twice in " << id << ": \"" << e.text << "\" / \"" << other << "\"";
        } else {
          ++fig.in_two_sections;
          ADD_FAILURE() << where << ": \"" << e.text << "\" in " << id << " and " << other_section;
        }
      }
      seen.emplace_back(e.text, id);
      if (section["kind"] == "actionItems") {
        ++fig.actions;
        if (owner_and_verb(e))
          ++fig.actions_with_owner_and_verb;
        else
          ADD_FAILURE() << where << ": action item without owner and verb: " << e.text << " (" << e.owner << ")";
      }
    }
  }
}

void print_table(const std::string& heading, const std::map<std::string, Figures>& table) {
  std::printf("%s\n%-20s %6s %11s %15s %20s %9s\n", heading.c_str(), "template", "notes", "duplicated",
              "in two sections", "actions owner+verb", "summary");
  for (const auto& [id, f] : table)
    std::printf("%-20s %6d %11d %15d %14d / %-5d %4zu-%zu\n", id.c_str(), f.notes, f.duplicated, f.in_two_sections,
                f.actions_with_owner_and_verb, f.actions, f.summary_min == 99 ? 0 : f.summary_min, f.summary_max);
}

json generate(const Service& svc, const std::string& token, const std::string& meeting, const std::string& template_id,
              const std::string& language) {
  const auto r = post(
      svc.port(), path("/meetings/template/generate"),
      {{"meeting_id", meeting}, {"template_id", template_id}, {"template_source", "builtin"}, {"language", language}},
      token);
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.body_json();
}

TEST(NoteInvariants, FiveMeetingsInEveryBuiltInTemplateAndLanguage) {
  Service svc;
  const std::string token = test_login(svc.port(), "ivy");
  std::map<std::string, std::string> meeting_ids;
  for (const char* name : kMeetings)
    meeting_ids[name] =
        post(svc.port(), "/dev/meetings",
             {{"username", "ivy"}, {"title", name}, {"note", ""}, {"transcript", fixture_transcript(name)}})
            .body_json()["meeting_id"];
  const json templates = get(svc.port(), path("/templates"), token).body_json()["builtin"];
  ASSERT_EQ(templates.size(), 15u);
  std::map<std::string, Figures> table;
  for (const auto& t : templates)
    for (const char* language : {"en", "zh"})
      for (const char* name : kMeetings)
        check_note(generate(svc, token, meeting_ids[name], t["id"], language),
                   std::string(t["id"]) + "/" + name + "/" + language, language, table[t["id"]]);
  print_table("five meetings as recognised text, English and Chinese notes", table);
}

// Each meeting spoken by the two Festival voices, the microphone's lines by the HTS voice and
// the others' by the diphone voice, one after another on their tracks, and recognised by the
// offline recogniser through the live socket.
class SpokenMeeting : public ::testing::TestWithParam<const char*> {};

TEST_P(SpokenMeeting, RecognisedThroughTheLiveSocketGivesNotesThatKeepTheInvariants) {
  std::string mic, system;
  const auto silence = [](std::size_t bytes) { return std::string(bytes, '\0'); };
  for (const auto& line : fixture_transcript(GetParam())) {
    const bool on_mic = line["track"] == "mic";
    const std::string speech = spoken_pcm(on_mic ? "slt" : "kal", line["text"]);
    (on_mic ? mic : system) += speech;
    (on_mic ? system : mic) += silence(speech.size());
    mic += silence(32000);
    system += silence(32000);
  }
  for (auto* track : {&mic, &system}) track->resize((track->size() + 6399) / 6400 * 6400, '\0');

  Service svc(std::vector<std::string>{"--test-hooks", "--recogniser", "pocketsphinx"});
  const std::string token = test_login(svc.port(), "ivy");
  WsClient ws;
  ASSERT_TRUE(ws.connect(svc.port(), live_socket_target(token)));
  ws.send(json{{"type", "meeting.start"},
               {"language", "en"},
               {"audio",
                {{"format", "pcm_s16le"},
                 {"sample_rate", 16000},
                 {"channels", 1},
                 {"tracks", {"mic", "system"}},
                 {"chunk_ms", 200}}}});
  const auto started = ws.next_of_type("meeting.started", std::chrono::seconds(30));
  ASSERT_TRUE(started);
  const std::string id = (*started)["meeting_id"];
  for (std::size_t seq = 0; seq * 6400 < mic.size(); ++seq)
    for (const auto& [track, pcm] : {std::pair{"mic", &mic}, std::pair{"system", &system}})
      ws.send(audio_chunk(id, track, std::int64_t(seq),
                          crypto::base64_encode(std::string_view(*pcm).substr(seq * 6400, 6400))));
  ws.send(json{{"type", "meeting.stop"}, {"meeting_id", id}});
  ASSERT_TRUE(ws.next_of_type("meeting.completed", std::chrono::seconds(90)));

  const json templates = get(svc.port(), path("/templates"), token).body_json()["builtin"];
  std::map<std::string, Figures> table;
  for (const auto& t : templates)
    check_note(generate(svc, token, id, t["id"], "en"), std::string(t["id"]) + "/" + GetParam() + "/spoken", "en",
               table[t["id"]]);
  print_table(std::string(GetParam()) + ", spoken and recognised", table);
}

INSTANTIATE_TEST_SUITE_P(FiveMeetings, SpokenMeeting, ::testing::ValuesIn(kMeetings));

}  // namespace
}  // namespace kestova::test
