// The live transcript socket: authorisation, start/resume/stop, the scripted recogniser,
// chunk bookkeeping, malformed frames, insight events and the fault knobs.
#include "common/crypto.hpp"
#include "service_client.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace kestova::test {
namespace {

using namespace std::chrono_literals;

// Voiced (a 220 Hz tone) and silent stretches, each a whole number of 200 ms chunks.
std::vector<std::int16_t> speech_pattern(const std::vector<std::pair<bool, int>>& stretches) {
  // A chunk is 3200 samples, 200 ms at 16 kHz, so {{false, 2}, {true, 3}} gives 16000 samples, one
  // second. The sine takes its position from out.size(), which counts the silent samples too, so
  // the tone depends on the place in the whole recording and not on the start of its stretch.
  std::vector<std::int16_t> out;
  for (const auto& [voiced, chunks] : stretches)
    for (int i = 0; i < chunks * 3200; ++i)
      out.push_back(voiced ? std::int16_t(std::lround(8000 * std::sin(2 * M_PI * 220 * double(out.size()) / 16000)))
                           : 0);
  return out;
}

// Silence serves the tests that care only about sequence numbers and sockets. A voiced chunk moves
// the scripted recogniser on by one word.
const std::string kSilence = pcm_chunk_base64(0.0);
const std::string kVoice = pcm_chunk_base64(0.3);

// A start message the service accepts. The malformed cases copy it and spoil a single field, so it
// has to stay valid for their error codes to mean anything.
json start_message(const json& tracks = json::array({"mic"})) {
  return {{"type", "meeting.start"},
          {"language", "en"},
          {"source",
           {{"client_type", "meeting-note"},
            {"platform", "linux"},
            {"source_app", "meetingNote"},
            {"capture_mode", "mic"}}},
          {"audio",
           {{"format", "pcm_s16le"}, {"sample_rate", 16000}, {"channels", 1}, {"tracks", tracks}, {"chunk_ms", 200}}},
          {"save_audio", false}};
}

// The language has to match start_message(): resuming in another one makes the recogniser begin
// the open utterance again.
json resume_message(const std::string& id) {
  return {{"type", "meeting.resume"},
          {"meeting_id", id},
          {"language", "en"},
          {"audio",
           {{"format", "pcm_s16le"}, {"sample_rate", 16000}, {"channels", 1}, {"tracks", {"mic"}}, {"chunk_ms", 200}}}};
}

// Runs each test against a service with a scripted recogniser. The usual path is connect(),
// start(), numbered audio chunks, and then reading the frames that come back, with stats() showing
// what the service recorded.
class LiveSocket : public ::testing::Test {
 protected:
  // The microphone script has utterances of three and five words. At one word per voiced chunk,
  // eight voiced chunks finish both, and many counts in the tests below rest on that.
  void SetUp() override {
    start_service(json{
        {"tracks",
         {{"mic", {{{"text", "Good morning everyone"}, {"speaker", "Ann"}}, {{"text", "let us review the budget"}}}},
          {"system", {{{"text", "The numbers look fine"}}}}}}});
  }

  // SetUp calls this first, and a test that needs another script or more arguments calls it again
  // before connecting. The service is replaced then, so the token is fetched anew from the new
  // one.
  void start_service(const json& script, const std::vector<std::string>& more_args = {}) {
    script_dir_ = std::make_unique<TempDir>();
    const auto file = script_dir_->path() / "script.json";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely on disk before the service is started with its path.
    std::ofstream(file) << script.dump();
    std::vector<std::string> args{"--test-hooks", "--script", file.string()};
    args.insert(args.end(), more_args.begin(), more_args.end());
    svc_ = std::make_unique<Service>(args);
    token_ = test_login(svc_->port(), "uma");
  }

  // The connection is expected to succeed with a bad token as well: the refusal arrives
  // afterwards, as an error frame followed by a close.
  std::unique_ptr<WsClient> connect(const std::string& token) {
    auto ws = std::make_unique<WsClient>();
    EXPECT_TRUE(ws->connect(svc_->port(), live_socket_target(token)));
    return ws;
  }

  // Returns an empty id if no "meeting.started" arrives. The failure is recorded but not fatal, so
  // the calling test runs on.
  std::string start(WsClient& ws, const json& tracks = json::array({"mic"})) {
    ws.send(start_message(tracks));
    auto started = ws.next_of_type("meeting.started");
    EXPECT_TRUE(started);
    return started ? started->value("meeting_id", "") : "";
  }

  json stats(const std::string& id) { return get(svc_->port(), "/dev/meetings/" + id + "/audio-stats").body_json(); }

  // Declared before the service and so destroyed after it when the test ends: the script directory
  // outlives the process that was given its path.
  std::unique_ptr<TempDir> script_dir_;
  std::unique_ptr<Service> svc_;
  std::string token_;
};

TEST_F(LiveSocket, MissingOrBadTokenGetsAnErrorAndAPolicyClose) {
  test_login(svc_->port(), "vic");
  struct Case {
    const char* name;
    std::string token;
    const char* message;
  };
  // Each way of failing has its own message, while the close code is the same for all three: 1008,
  // the WebSocket code for a policy violation.
  const std::vector<Case> cases = {
      {"missing", "", "not authenticated"},
      {"garbage", "a.b.c", "invalid jwt"},
      {"expired", mint_token(svc_->port(), "vic", -1, 60), "jwt expired"},
  };
  for (const auto& c : cases) {
    auto ws = connect(c.token);
    auto err = ws->next();
    ASSERT_TRUE(err) << c.name;
    EXPECT_EQ((*err)["type"], "error") << c.name;
    EXPECT_EQ((*err)["message"], c.message) << c.name;
    EXPECT_FALSE(ws->next(2s)) << c.name;
    EXPECT_TRUE(ws->closed()) << c.name;
    EXPECT_EQ(ws->close_code(), 1008) << c.name;
  }
}

TEST_F(LiveSocket, EndsWhenTheTokenThatOpenedItExpires) {
  // The token is good for long enough to start a meeting and then runs out. Nothing is sent after
  // the start, so the service has to notice the expiry by itself and not on the next frame.
  auto ws = connect(mint_token(svc_->port(), "uma", 2, 0));
  ws->send(start_message());
  ASSERT_TRUE(ws->next_of_type("meeting.started"));
  const auto err = ws->next_of_type("error", 5s);
  ASSERT_TRUE(err);
  EXPECT_EQ((*err)["code"], "unauthorized");
  EXPECT_EQ((*err)["message"], "jwt expired");
  EXPECT_FALSE(ws->next(2s));
  EXPECT_EQ(ws->close_code(), 1008);
}

TEST_F(LiveSocket, AMeetingWhoseSocketIsGoneIsForgottenAfterTheGraceAndCanStillBeResumed) {
  start_service(json{{"tracks", {{"mic", {{{"text", "Hello"}}}}}}}, {"--live-orphan-grace", "1"});
  auto live_meetings = [&] { return get(svc_->port(), "/dev/stats").body_json()["live_meetings"].get<int>(); };

  // This socket stays open throughout. Its meeting is the control that shows only meetings without
  // a socket are forgotten.
  auto kept = connect(token_);
  start(*kept);
  auto left = connect(token_);
  const std::string id = start(*left);
  left->send(audio_chunk(id, "mic", 0, kVoice));
  left->close();
  // Has to be asked right after the close, inside the grace of one second, when the meeting
  // without a socket still counts.
  ASSERT_EQ(live_meetings(), 2);

  int remaining = 2;
  // Polls for up to 10 seconds, 100 times 100 ms, and leaves as soon as the count drops, so a slow
  // machine does not fail the test and a fast one does not wait.
  for (int i = 0; i < 100 && remaining != 1; ++i) {
    std::this_thread::sleep_for(100ms);
    remaining = live_meetings();
  }
  EXPECT_EQ(remaining, 1) << "the meeting whose socket is open stays, the other goes";

  auto back = connect(token_);
  back->send(resume_message(id));
  const auto resumed = back->next_of_type("meeting.started");
  ASSERT_TRUE(resumed);
  EXPECT_EQ((*resumed)["resumed"], true);
  // Number 1 follows the chunk sent before the drop. The forgotten meeting must take it without an
  // error, and it counts as live again, which brings the total back to 2.
  back->send(audio_chunk(id, "mic", 1, kVoice));
  for (const auto& frame : back->drain(1s)) EXPECT_NE(frame["type"], "error") << frame.dump();
  EXPECT_EQ(live_meetings(), 2);
}

TEST_F(LiveSocket, StreamsAWavAndReceivesScriptedPartialAndFinalResults) {
  const auto wav = script_dir_->path() / "speech.wav";
  write_wav(wav, speech_pattern({{false, 2}, {true, 3}, {false, 2}, {true, 6}}));
  const std::string pcm = read_wav_pcm(wav);
  ASSERT_EQ(pcm.size() % 6400, 0u);

  auto ws = connect(token_);
  ws->send(start_message());
  const auto started = ws->next_of_type("meeting.started");
  ASSERT_TRUE(started);
  EXPECT_EQ((*started)["resumed"], false);
  EXPECT_EQ((*started)["tracks"], json::array({"mic"}));
  const std::string id = (*started)["meeting_id"];
  EXPECT_EQ(get(svc_->port(), "/api/v1/meeting-companion/meetings?status=active", token_).body_json()["items"][0]["id"],
            id);

  for (std::size_t seq = 0; seq * 6400 < pcm.size(); ++seq)
    ws->send(audio_chunk(id, "mic", std::int64_t(seq),
                         crypto::base64_encode(std::string_view(pcm).substr(seq * 6400, 6400))));
  const auto frames = ws->drain(1500ms);

  std::vector<std::string> partials, finals;
  for (const auto& f : frames) {
    if (f["type"] == "transcript.partial") partials.push_back(f["text"]);
    if (f["type"] == "transcript.final") finals.push_back(f["text"]);
  }
  // Shown as sentences: capitalised as they grow, with a full stop once final.
  EXPECT_EQ(partials, (std::vector<std::string>{"Good", "Good morning", "Good morning everyone", "Let", "Let us",
                                                "Let us review", "Let us review the", "Let us review the budget"}));
  EXPECT_EQ(finals, (std::vector<std::string>{"Good morning everyone.", "Let us review the budget."}));
  const auto first_final =
      std::find_if(frames.begin(), frames.end(), [](const json& f) { return f["type"] == "transcript.final"; });
  EXPECT_EQ((*first_final)["start_ms"], 400) << "timed by the first voiced chunk, silence skipped";
  EXPECT_EQ((*first_final)["end_ms"], 1000);
  EXPECT_EQ((*first_final)["speaker"], "Ann");
  EXPECT_EQ((*first_final)["meeting_id"], id);
  EXPECT_TRUE((*first_final)["segment_id"].is_string());

  ws->send({{"type", "meeting.stop"}, {"meeting_id", id}, {"note", "  typed notes  "}});
  EXPECT_TRUE(ws->next_of_type("meeting.stopping"));
  EXPECT_TRUE(ws->next_of_type("meeting.completed"));

  const auto detail =
      post(svc_->port(), "/api/v1/meeting-companion/meetings/detail", {{"meeting_id", id}}, token_).body_json();
  EXPECT_EQ(detail["status"], "completed");
  EXPECT_EQ(detail["user_note"], "  typed notes  ") << "the note is stored as typed";
  ASSERT_EQ(detail["transcript"].size(), 2u);
  EXPECT_EQ(detail["transcript"][1]["text"], "Let us review the budget.");
  EXPECT_EQ(stats(id)["tracks"]["mic"]["received"], 13);
}

TEST_F(LiveSocket, StopSettlesAnUnfinishedUtteranceBeforeCompleting) {
  auto ws = connect(token_);
  const std::string id = start(*ws);
  ws->send(audio_chunk(id, "mic", 0, kVoice));
  ws->send(audio_chunk(id, "mic", 1, kVoice));
  ws->send({{"type", "meeting.stop"}, {"meeting_id", id}});
  std::vector<std::string> order;
  for (const auto& f : ws->drain(800ms))
    if (f["type"] != "transcript.partial")
      order.push_back(f["type"].get<std::string>() + (f.contains("text") ? ":" + f["text"].get<std::string>() : ""));
  EXPECT_EQ(order, (std::vector<std::string>{"meeting.stopping", "transcript.final:Good morning.", "meeting.events",
                                             "meeting.completed"}));
}

TEST_F(LiveSocket, ResumeOnANewSocketContinuesSeqAndTheScript) {
  std::string id;
  {
    auto first = connect(token_);
    id = start(*first);
    for (int seq = 0; seq < 2; ++seq) first->send(audio_chunk(id, "mic", seq, kVoice));
    first->drain(300ms);
  }  // the socket is gone without a stop: the meeting stays open
  auto second = connect(token_);
  second->send(resume_message(id));
  const auto started = second->next_of_type("meeting.started");
  ASSERT_TRUE(started);
  EXPECT_EQ((*started)["resumed"], true);
  EXPECT_EQ((*started)["meeting_id"], id);
  for (int seq = 2; seq < 10; ++seq) second->send(audio_chunk(id, "mic", seq, kVoice));
  std::vector<std::string> finals;
  for (const auto& f : second->drain(800ms))
    if (f["type"] == "transcript.final") finals.push_back(f["text"]);
  EXPECT_EQ(finals, (std::vector<std::string>{"Good morning everyone.", "Let us review the budget."}));

  auto s = stats(id)["tracks"]["mic"];
  EXPECT_EQ(s["received"], 10);
  EXPECT_EQ(s["missing"], json::array());
  EXPECT_EQ(s["duplicates"], json::array());

  second->send(audio_chunk(id, "mic", 9, kSilence));
  second->send(audio_chunk(id, "mic", 12, kSilence));
  second->drain(300ms);
  s = stats(id)["tracks"]["mic"];
  EXPECT_EQ(s["duplicates"], json::array({9}));
  EXPECT_EQ(s["missing"], json::array({10, 11}));
  EXPECT_EQ(s["seqs"].back(), 12);
}

// After a pause the client resumes with each track's seq from 0 again: its audio, and what is
// recognised in it, continue in meeting time after what was recorded before.
TEST_F(LiveSocket, ARunAfterAPauseContinuesInMeetingTime) {
  std::string id;
  {
    auto first = connect(token_);
    id = start(*first);
    for (int seq = 0; seq < 3; ++seq) first->send(audio_chunk(id, "mic", seq, kVoice));
    ASSERT_TRUE(first->next_of_type("transcript.final"));
  }
  auto second = connect(token_);
  second->send(resume_message(id));
  ASSERT_TRUE(second->next_of_type("meeting.started"));
  for (int seq = 0; seq < 5; ++seq) second->send(audio_chunk(id, "mic", seq, kVoice));
  const auto final = second->next_of_type("transcript.final");
  ASSERT_TRUE(final);
  EXPECT_EQ((*final)["text"], "Let us review the budget.");
  EXPECT_EQ((*final)["start_ms"], 600) << "after the 600 ms of the first run";
  EXPECT_EQ((*final)["end_ms"], 1600);

  second->send({{"type", "meeting.stop"}, {"meeting_id", id}});
  ASSERT_TRUE(second->next_of_type("meeting.completed"));
  const auto transcript = post(svc_->port(), "/api/v1/meeting-companion/meetings/detail", {{"meeting_id", id}}, token_)
                              .body_json()["transcript"];
  ASSERT_EQ(transcript.size(), 2u);
  EXPECT_EQ(transcript[0]["start_ms"], 0);
  EXPECT_EQ(transcript[1]["start_ms"], 600);
}

// The socket drops while the recogniser is in the middle of the first utterance: what it
// recognises after the drop reaches the resumed socket once, right behind "meeting.started",
// and nothing the first socket wrote comes again.
TEST_F(LiveSocket, ResultsRecognisedWhileTheSocketIsDownComeOnceAfterTheResume) {
  auto frame_summary = [](const std::vector<json>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames)
      out.push_back(f["type"].get<std::string>() + (f.contains("text") ? ":" + f["text"].get<std::string>() : ""));
    return out;
  };
  struct Case {
    int drop_at;  // the chunk whose results come after the drop
    std::vector<std::string> before_drop;
    std::vector<std::string> replayed;
  };
  const std::vector<Case> cases = {
      {2, {"transcript.partial:Good"}, {"transcript.partial:Good morning"}},
      {3,
       {"transcript.partial:Good", "transcript.partial:Good morning"},
       {"transcript.final:Good morning everyone.", "meeting.events"}},
  };
  for (const auto& c : cases) {
    auto first = connect(token_);
    const std::string id = start(*first);
    post(svc_->port(), "/dev/ws/faults", {{"drop_after_chunks", c.drop_at}});
    for (int seq = 0; seq < c.drop_at; ++seq) first->send(audio_chunk(id, "mic", seq, kVoice));
    const auto before = first->drain(600ms);
    ASSERT_TRUE(first->closed()) << c.drop_at;
    EXPECT_EQ(frame_summary(before), c.before_drop) << c.drop_at;

    auto second = connect(token_);
    second->send(resume_message(id));
    auto replay = second->drain(600ms);
    ASSERT_FALSE(replay.empty()) << c.drop_at;
    EXPECT_EQ(replay.front()["type"], "meeting.started") << c.drop_at;
    replay.erase(replay.begin());
    EXPECT_EQ(frame_summary(replay), c.replayed) << c.drop_at;

    for (int seq = c.drop_at; seq < 8; ++seq) second->send(audio_chunk(id, "mic", seq, kVoice));
    auto after = replay;
    for (auto& f : second->drain(600ms)) after.push_back(std::move(f));
    std::vector<std::string> finals;
    for (const auto& f : after)
      if (f["type"] == "transcript.final")
        finals.push_back(f["segment_id"].get<std::string>() + " " + f["text"].get<std::string>());
    EXPECT_EQ(finals, (std::vector<std::string>{"seg_" + id + "_mic_0 Good morning everyone.",
                                                "seg_" + id + "_mic_1 Let us review the budget."}))
        << c.drop_at;

    second->close();
    auto third = connect(token_);
    third->send(resume_message(id));
    const auto again = third->drain(400ms);
    EXPECT_EQ(frame_summary(again), std::vector<std::string>{"meeting.started"})
        << c.drop_at << ": what the second socket wrote is not sent again";
  }
}

TEST_F(LiveSocket, ResumeInAnotherLanguageRestartsRecognitionOfTheOpenUtterance) {
  auto first = connect(token_);
  const std::string id = start(*first);
  first->send(audio_chunk(id, "mic", 0, kVoice));
  const auto opening = first->next_of_type("transcript.partial");
  ASSERT_TRUE(opening);
  EXPECT_EQ((*opening)["text"], "Good");

  auto same = connect(token_);
  same->send(resume_message(id));
  ASSERT_TRUE(same->next_of_type("meeting.started"));
  same->send(audio_chunk(id, "mic", 1, kVoice));
  // The resume may hand that partial over once more, right after "meeting.started": the client
  // can read a frame before the service's write of it has ended and counted it as written.
  auto going_on = same->next_of_type("transcript.partial");
  if (going_on && *going_on == *opening) going_on = same->next_of_type("transcript.partial");
  ASSERT_TRUE(going_on);
  EXPECT_EQ((*going_on)["text"], "Good morning") << "same language: recognition goes on";

  auto other = connect(token_);
  auto resume = resume_message(id);
  resume["language"] = "zh";
  other->send(resume);
  ASSERT_TRUE(other->next_of_type("meeting.started"));
  other->send(audio_chunk(id, "mic", 2, kVoice));
  EXPECT_EQ((*other->next_of_type("transcript.partial"))["text"], "Good")
      << "a new language starts the utterance afresh";
  const auto detail =
      post(svc_->port(), "/api/v1/meeting-companion/meetings/detail", {{"meeting_id", id}}, token_).body_json();
  EXPECT_EQ(detail["language"], "zh");
}

TEST_F(LiveSocket, ResumeOfUnknownOrForeignMeetingAnswersError) {
  // A meeting that really exists but belongs to another user. It has to give the same code as an
  // id that was never issued, so the answer does not tell the two apart.
  const std::string other = test_login(svc_->port(), "wes");
  auto theirs = connect(other);
  const std::string foreign = start(*theirs);
  auto ws = connect(token_);
  for (const std::string& id : {std::string("987654"), foreign}) {
    ws->send(resume_message(id));
    const auto err = ws->next_of_type("error");
    ASSERT_TRUE(err) << id;
    EXPECT_EQ((*err)["code"], "meeting_not_found") << id;
  }
  // Both refusals concern one request only, and the socket can go on to resume or start something
  // else.
  EXPECT_FALSE(ws->closed());
}

TEST_F(LiveSocket, MalformedFramesAreAnsweredWithoutHarmingOtherMeetings) {
  auto bystander = connect(token_);
  const std::string other_id = start(*bystander);
  auto ws = connect(token_);
  const std::string id = start(*ws);

  struct Case {
    std::string frame;
    const char* code;
  };
  // Each frame is wrong in one respect. The 100 bytes are less than a chunk, and the large number
  // shows the overflow: 46116860184273880 × 200 = 9223372036854776000, just above the largest
  // signed 64-bit value. The bystander's meeting belongs to the same user but was opened on
  // another socket, hence "meeting_not_open". The id "abc" is no number and fails as a message,
  // before any lookup.
  const std::vector<Case> cases = {
      {"not json", "bad_message"},
      {"[1,2,3]", "bad_message"},
      {R"({"type": 5})", "bad_message"},
      {R"({"type": "agent.dance"})", "unsupported_type"},
      {audio_chunk(id, "mic", 0, crypto::base64_encode(std::string(100, '\0'))).dump(), "invalid_chunk"},
      {audio_chunk(id, "mic", 0, "@@@@").dump(), "invalid_chunk"},
      {audio_chunk(id, "mic", -1, kVoice).dump(), "invalid_chunk"},
      {audio_chunk(id, "mic", 50'000'001, kVoice).dump(), "invalid_chunk"},  // seq × 200 ms must stay far from overflow
      {audio_chunk(id, "mic", 46'116'860'184'273'880, kVoice).dump(), "invalid_chunk"},
      {audio_chunk(id, "video", 0, kVoice).dump(), "invalid_chunk"},
      {audio_chunk(other_id, "mic", 0, kVoice).dump(), "meeting_not_open"},
      {json{{"type", "audio.chunk"}, {"meeting_id", id}, {"track", "mic"}, {"seq", "1"}, {"data", kVoice}}.dump(),
       "invalid_chunk"},
      {json{{"type", "meeting.stop"}, {"meeting_id", id}, {"note", 12}}.dump(), "invalid_message"},
      {json{{"type", "meeting.resume"}, {"meeting_id", "abc"}}.dump(), "invalid_message"},
      {[] {
         // Built in a function called on the spot, so that a valid message can be changed inside
         // the list of cases.
         auto m = start_message();
         m["language"] = "fr";
         return m.dump();
       }(),
       "invalid_message"},
      {[] {
         auto m = start_message();
         m["audio"]["format"] = "opus";
         return m.dump();
       }(),
       "unsupported_audio"},
      {[] {
         auto m = start_message();
         m["audio"]["tracks"] = json::array({"mic", "mic"});
         return m.dump();
       }(),
       "invalid_message"},
  };
  // One frame at a time, with its answer read before the next is sent. Otherwise a code could be
  // matched to the wrong frame.
  for (const auto& c : cases) {
    ws->send(c.frame);
    const auto err = ws->next_of_type("error");
    ASSERT_TRUE(err) << c.frame.substr(0, 80);
    EXPECT_EQ((*err)["code"], c.code) << c.frame.substr(0, 80);
  }
  EXPECT_FALSE(ws->closed());

  // Number 0 was used by refused chunks above and is still free, because a refused chunk leaves no
  // trace in the bookkeeping.
  ws->send(audio_chunk(id, "mic", 0, kVoice));
  EXPECT_TRUE(ws->next_of_type("transcript.partial")) << "the socket still works";
  bystander->send(audio_chunk(other_id, "mic", 0, kVoice));
  const auto partial = bystander->next_of_type("transcript.partial");
  ASSERT_TRUE(partial);
  EXPECT_EQ((*partial)["meeting_id"], other_id);
  EXPECT_EQ(stats(id)["tracks"]["mic"]["received"], 1) << "refused chunks are not recorded";
}

TEST_F(LiveSocket, InsightEventsComeFromFinalResults) {
  start_service({{"tracks",
                  {{"mic",
                    {{{"text", "We decided to launch in May."}},
                     {{"text", "Ben will send the report by Friday."}, {"speaker", "Ben"}},
                     {{"text", "Who owns the budget?"}}}}}}});
  auto ws = connect(token_);
  const std::string id = start(*ws);
  // The utterances have 6, 7 and 4 words, so the last three of the twenty chunks are spare and all
  // of the finals arrive.
  for (int seq = 0; seq < 20; ++seq) ws->send(audio_chunk(id, "mic", seq, kVoice));  // 17 words
  std::vector<json> events;
  // Maps the text of a final to its segment id, so that the evidence of an event can be traced to
  // the result it came from.
  std::map<std::string, std::string> final_ids;
  for (const auto& f : ws->drain(1000ms)) {
    if (f["type"] == "meeting.events")
      for (const auto& e : f["events"]) events.push_back(e);
    if (f["type"] == "transcript.final") final_ids[f["text"]] = f["segment_id"];
  }
  std::vector<std::string> types;
  std::set<std::string> ids;
  for (const auto& e : events) {
    types.push_back(e["event_type"]);
    ids.insert(e["event_id"].get<std::string>());
    EXPECT_FALSE(e["payload"]["description"].get<std::string>().empty());
    ASSERT_EQ(e["evidence"].size(), 1u);
  }
  // Three finals make four events, because the first one also opens a topic. The other two follow
  // within seconds of audio and open none.
  EXPECT_EQ(types, (std::vector<std::string>{"topic_change", "decision", "action_item", "open_question"}));
  EXPECT_EQ(ids.size(), events.size()) << "event ids are unique";
  EXPECT_EQ(events[2]["payload"]["owner"], "Ben");
  // Taken from "by Friday." without the full stop.
  EXPECT_EQ(events[2]["payload"]["due_date"], "Friday");
  EXPECT_EQ(events[2]["evidence"][0]["segment_id"], final_ids["Ben will send the report by Friday."]);
  const auto detail =
      post(svc_->port(), "/api/v1/meeting-companion/meetings/detail", {{"meeting_id", id}}, token_).body_json();
  EXPECT_EQ(detail["events"].size(), events.size());
}

TEST_F(LiveSocket, TopicChangesFollowMeetingAudioTime) {
  start_service({{"tracks", {{"mic", {{{"text", "Opening"}}, {{"text", "Soon"}}, {{"text", "Later"}}}}}}});
  auto ws = connect(token_);
  const std::string id = start(*ws);
  const std::vector<std::int64_t> minutes_apart = {0, 60000, 200000};  // 0 s, 1 min, 3 min 20 s
  std::vector<std::string> topics;
  for (std::size_t i = 0; i < minutes_apart.size(); ++i) {
    auto chunk = audio_chunk(id, "mic", std::int64_t(i), kVoice);
    chunk["timestamp_ms"] = minutes_apart[i];
    ws->send(chunk);
  }
  for (const auto& f : ws->drain(600ms))
    if (f["type"] == "meeting.events")
      for (const auto& e : f["events"])
        if (e["event_type"] == "topic_change") topics.push_back(e["payload"]["description"]);
  EXPECT_EQ(topics, (std::vector<std::string>{"Opening.", "Later."}));
}

TEST_F(LiveSocket, WithoutAScriptNothingIsRecognised) {
  // Replaces the service from SetUp with one that is given no script, so a new login is needed as
  // well.
  svc_ = std::make_unique<Service>();
  token_ = test_login(svc_->port(), "uma");
  auto ws = connect(token_);
  const std::string id = start(*ws);
  for (int seq = 0; seq < 5; ++seq) ws->send(audio_chunk(id, "mic", seq, kVoice));
  EXPECT_TRUE(ws->drain(400ms).empty());
  EXPECT_EQ(stats(id)["tracks"]["mic"]["received"], 5);
}

TEST_F(LiveSocket, KnobDropsTheSocketAfterNChunks) {
  auto ws = connect(token_);
  const std::string id = start(*ws);
  post(svc_->port(), "/dev/ws/faults", {{"drop_after_chunks", 2}});
  // Four chunks go out, but the connection is cut at the second one. The later two are lost, which
  // is why the count stays at 2.
  for (int seq = 0; seq < 4; ++seq) ws->send(audio_chunk(id, "mic", seq, kSilence));
  ws->drain(500ms);
  EXPECT_TRUE(ws->closed());
  EXPECT_EQ(ws->close_code(), 0) << "dropped, not closed politely";
  EXPECT_EQ(stats(id)["tracks"]["mic"]["received"], 2);

  auto again = connect(token_);
  again->send(resume_message(id));
  EXPECT_TRUE(again->next_of_type("meeting.started")) << "the knob fires once";
}

// What the client sent after the knob cut the connection never arrived: the resume names, per
// track it resumes, the chunk the service wants next, so that the client can send it again.
TEST_F(LiveSocket, AResumeNamesEachTracksNextExpectedChunk) {
  auto first = connect(token_);
  first->send(start_message(json::array({"mic", "system"})));
  const auto started = first->next_of_type("meeting.started");
  ASSERT_TRUE(started);
  EXPECT_FALSE(started->contains("next_seq")) << "a new meeting starts from 0";
  const std::string id = (*started)["meeting_id"];
  post(svc_->port(), "/dev/ws/faults", {{"drop_after_chunks", 6}});
  const std::vector<std::pair<const char*, int>> sent = {{"mic", 0}, {"system", 0}, {"mic", 1}, {"system", 1},
                                                         {"mic", 2}, {"mic", 3},    {"mic", 4}, {"system", 2}};
  for (const auto& [track, seq] : sent) first->send(audio_chunk(id, track, seq, kSilence));
  for (int i = 0; i < 100 && !first->closed(); ++i) first->drain(100ms);
  ASSERT_TRUE(first->closed());

  struct Case {
    json tracks;
    json next_seq;
  };
  for (const Case& c : {Case{{"mic", "system"}, {{"mic", 4}, {"system", 2}}}, Case{{"mic"}, {{"mic", 4}}}}) {
    auto again = connect(token_);
    auto resume = resume_message(id);
    resume["audio"]["tracks"] = c.tracks;
    again->send(resume);
    const auto resumed = again->next_of_type("meeting.started");
    ASSERT_TRUE(resumed) << c.tracks;
    EXPECT_EQ((*resumed)["next_seq"], c.next_seq) << c.tracks;
  }

  // After a pause the resumed run numbers its chunks from 0 again; what it asks for counts there.
  auto after_pause = connect(token_);
  after_pause->send(resume_message(id));
  ASSERT_TRUE(after_pause->next_of_type("meeting.started"));
  for (int seq : {0, 1}) after_pause->send(audio_chunk(id, "mic", seq, kSilence));
  for (int i = 0; i < 100 && stats(id)["tracks"]["mic"]["received"] != 6; ++i) after_pause->drain(50ms);
  ASSERT_EQ(stats(id)["tracks"]["mic"]["received"], 6);
  auto again = connect(token_);
  again->send(resume_message(id));
  const auto resumed = again->next_of_type("meeting.started");
  ASSERT_TRUE(resumed);
  EXPECT_EQ((*resumed)["next_seq"], (json{{"mic", 2}}));
}

TEST_F(LiveSocket, KnobRefusesResumesThenLetsThemThrough) {
  auto ws = connect(token_);
  const std::string id = start(*ws);
  post(svc_->port(), "/dev/ws/faults", {{"refuse_resumes", 1}});
  auto refused = connect(token_);
  refused->send(resume_message(id));
  // The refusal has to be the first frame on this socket, with no "meeting.started" before it. The
  // close code is 1013, "try again later" in the WebSocket registry, and the same request succeeds
  // on the next socket since only one refusal was asked for.
  const auto err = refused->next();
  ASSERT_TRUE(err);
  EXPECT_EQ((*err)["code"], "resume_refused");
  EXPECT_FALSE(refused->next(2s));
  EXPECT_EQ(refused->close_code(), 1013);
  auto accepted = connect(token_);
  accepted->send(resume_message(id));
  EXPECT_TRUE(accepted->next_of_type("meeting.started"));
}

TEST_F(LiveSocket, KnobDelaysMeetingStarted) {
  post(svc_->port(), "/dev/ws/faults", {{"started_delay_ms", 400}});
  auto ws = connect(token_);
  // Taken before the start message is sent, so the measured time includes the whole delay and
  // cannot come out below 400 ms if the knob works.
  const auto t0 = std::chrono::steady_clock::now();
  ws->send(start_message());
  // 250 ms lies well inside the delay of 400 ms, so nothing at all may have arrived yet.
  EXPECT_FALSE(ws->next(250ms));
  EXPECT_TRUE(ws->next_of_type("meeting.started", 2s));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 400ms);
}

TEST_F(LiveSocket, KnobSendsAnErrorToTheSocketsOfAMeeting) {
  auto a = connect(token_);
  const std::string id_a = start(*a);
  auto b = connect(token_);
  start(*b);
  const auto r = post(svc_->port(), "/dev/ws/error",
                      {{"meeting_id", id_a}, {"code", "asr_reconnect_failed"}, {"message", "ASR lost"}});
  // The count is of sockets reached: the one that holds this meeting, and not the other one of the
  // same user.
  EXPECT_EQ(r.body_json()["sent"], 1);
  const auto err = a->next();
  ASSERT_TRUE(err);
  // The whole frame is compared, so an additional field such as a meeting id would fail the test.
  EXPECT_EQ(*err, (json{{"type", "error"}, {"code", "asr_reconnect_failed"}, {"message", "ASR lost"}}));
  EXPECT_FALSE(b->next(300ms));
}

TEST_F(LiveSocket, KnobStallsWithoutClosing) {
  auto ws = connect(token_);
  const std::string id = start(*ws);
  post(svc_->port(), "/dev/ws/stall", {{"meeting_id", id}});
  // Either message would normally be answered, the chunk with a partial and the stop with
  // "meeting.stopping". Silence on a socket that is still open is what separates a stall from a
  // drop.
  ws->send(audio_chunk(id, "mic", 0, kVoice));
  ws->send({{"type", "meeting.stop"}, {"meeting_id", id}});
  EXPECT_FALSE(ws->next(700ms));
  EXPECT_FALSE(ws->closed());
}

}  // namespace
}  // namespace kestova::test
