// The offline recogniser behind the live transcript socket: speech made by Festival voices is
// streamed in 200 ms chunks, faster than real time, and comes back as partial and final text.
#include "common/crypto.hpp"
#include "live/sphinx_decoder.hpp"
#include "service_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kestova::test {
namespace {

using namespace std::chrono_literals;

// Bytes in one 200 ms chunk: 16000 samples a second × 2 bytes × 0.2 s = 6400. It must agree with
// the sample rate and chunk_ms announced in start_message.
constexpr std::size_t kChunk = 6400;

// One millisecond is 16 samples of 2 bytes, hence 32; zero bytes are zero samples. 4000 ms gives
// 128000 bytes, or 20 chunks.
std::string silence_ms(int ms) { return std::string(std::size_t(ms) * 32, '\0'); }

// The audio block describes the PCM the tests send: 16 kHz, mono, 16-bit little-endian, in 200 ms
// chunks. The tracks listed here are the ones the chunks must name.
json start_message(const std::string& language, const json& tracks) {
  return {{"type", "meeting.start"},
          {"language", language},
          {"source",
           {{"client_type", "meeting-note"},
            {"platform", "linux"},
            {"source_app", "meetingNote"},
            {"capture_mode", "dual"}}},
          {"audio",
           {{"format", "pcm_s16le"}, {"sample_rate", 16000}, {"channels", 1}, {"tracks", tracks}, {"chunk_ms", 200}}},
          {"save_audio", false}};
}

// An empty track matches frames of any track, and the track field is then not looked at, so this
// also works for frames that may carry none, such as meeting.completed.
std::vector<json> of_type(const std::vector<json>& frames, const std::string& type, const std::string& track = "") {
  std::vector<json> out;
  for (const auto& f : frames)
    if (f["type"] == type && (track.empty() || f["track"] == track)) out.push_back(f);
  return out;
}

// The space after each final keeps the last word of one and the first of the next apart when words
// are compared.
std::string joined_text(const std::vector<json>& finals) {
  std::string all;
  for (const auto& f : finals) all += f["text"].get<std::string>() + " ";
  return all;
}

// Finals follow one another in meeting time and lie where the speech is.
void expect_ordered_within(const std::vector<json>& finals, const SpokenTrack& speech) {
  // Starting from 0 also rules out a negative start for the first final, even where the 400 ms of
  // slack below would allow one.
  std::int64_t last_end = 0;
  for (const auto& f : finals) {
    const std::int64_t start = f["start_ms"], end = f["end_ms"];
    EXPECT_LT(start, end) << f.dump();
    EXPECT_GE(start, last_end) << "finals do not overlap: " << f.dump();
    // A final may start up to 400 ms before the first spoken span and end up to 600 ms after the
    // last one. The speech must have at least one span.
    EXPECT_GE(start, speech.spans_ms.front().first - 400) << f.dump();
    EXPECT_LE(end, speech.spans_ms.back().second + 600) << f.dump();
    last_end = end;
  }
}

// Each test gets its own service running the pocketsphinx recogniser and its own login, so
// meetings, faults and stored transcripts do not carry over from one test to the next.
class OfflineRecogniser : public ::testing::Test {
 protected:
  void SetUp() override {
    svc_ = std::make_unique<Service>(std::vector<std::string>{"--test-hooks", "--recogniser", "pocketsphinx"});
    token_ = test_login(svc_->port(), "ola");
  }

  std::unique_ptr<WsClient> connect() {
    auto ws = std::make_unique<WsClient>();
    EXPECT_TRUE(ws->connect(svc_->port(), live_socket_target(token_)));
    return ws;
  }

  // Sends the chunks [from, to) of each track, interleaved, at four times real time,
  // keeping whatever arrives meanwhile.
  static void stream(WsClient& ws, const std::string& id, const std::map<std::string, const SpokenTrack*>& tracks,
                     std::size_t from, std::size_t to, std::vector<json>& frames) {
    // Sequence numbers are shared by the tracks: chunk n of each goes out before chunk n + 1 of
    // any. A shorter track drops out while the longer one goes on, and a closed socket ends the
    // loop early.
    for (std::size_t seq = from; seq < to && !ws.closed(); ++seq) {
      for (const auto& [track, speech] : tracks)
        if (seq < speech->chunks()) ws.send(audio_chunk(id, track, std::int64_t(seq), speech->chunk(seq)));
      for (auto& f : ws.drain(50ms)) frames.push_back(std::move(f));
    }
  }

  // Frames until `count` finals of the track have arrived (or a generous time has passed).
  static void await_finals(WsClient& ws, std::vector<json>& frames, const std::string& track, std::size_t count) {
    // Frames already collected count too, so this returns at once if the finals came while
    // streaming. Running out of time is not reported here; the caller has to check what it got.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (of_type(frames, "transcript.final", track).size() < count && std::chrono::steady_clock::now() < deadline)
      for (auto& f : ws.drain(200ms)) frames.push_back(std::move(f));
  }

  std::unique_ptr<Service> svc_;
  std::string token_;
};

TEST_F(OfflineRecogniser, IsReportedAsRunningOnThisComputer) {
  const auto answer = get(svc_->port(), "/api/v1/meeting-companion/recogniser", token_);
  EXPECT_EQ(answer.status, 200u);
  EXPECT_EQ(answer.body_json(), (json{{"name", "PocketSphinx"}, {"local", true}}));
}

TEST_F(OfflineRecogniser, SpokenSentencesGivePartialsThenMatchingTimedFinals) {
  const SpokenTrack speech = spoken_track(
      "slt", {"Good morning everyone, let us review the budget for the next quarter.",
              "The new office will open in the spring.", "Please send me the report before the meeting on Friday."});
  auto ws = connect();
  ws->send(start_message("en", {"mic"}));
  const std::string id = (*ws->next_of_type("meeting.started"))["meeting_id"];
  std::vector<json> frames;
  stream(*ws, id, {{"mic", &speech}}, 0, speech.chunks(), frames);
  // No meeting.stop is sent, so these finals come from the recogniser ending sentences by itself
  // while the meeting is open.
  await_finals(*ws, frames, "mic", speech.sentences.size());

  const auto finals = of_type(frames, "transcript.final");
  ASSERT_FALSE(finals.empty());
  // The three sentences have 12, 8 and 10 words, so a rate of 0.10 leaves room for 3 wrong words
  // in 30.
  EXPECT_LE(word_error_rate(speech.text(), joined_text(finals)), 0.10) << joined_text(finals);
  expect_ordered_within(finals, speech);
  EXPECT_NEAR(double(finals.front()["start_ms"]), double(speech.spans_ms.front().first), 400);
  for (const auto& f : finals) {
    EXPECT_EQ(f["speaker"], "You");
    EXPECT_EQ(f["track"], "mic");
    EXPECT_EQ(f["meeting_id"], id);
  }
  // Only frames before the first final are searched: a partial belonging to a later sentence would
  // not show that text appears while someone is still speaking.
  const auto first_final =
      std::find_if(frames.begin(), frames.end(), [](const json& f) { return f["type"] == "transcript.final"; });
  EXPECT_TRUE(std::any_of(frames.begin(), first_final, [](const json& f) { return f["type"] == "transcript.partial"; }))
      << "partial text comes while the first sentence is spoken";

  const auto detail =
      post(svc_->port(), "/api/v1/meeting-companion/meetings/detail", {{"meeting_id", id}}, token_).body_json();
  EXPECT_EQ(detail["transcript"].size(), finals.size()) << "finals are stored";
}

TEST_F(OfflineRecogniser, TwoTracksAtOnceEachGetTheirOwnWordsAndSpeaker) {
  const SpokenTrack mic =
      spoken_track("slt", {"We need more time to finish the project.", "The new office will open in the spring."});
  const SpokenTrack system =
      spoken_track("kal", {"Thank you all for coming today.", "We need more time to finish the project."}, 1500);
  auto ws = connect();
  ws->send(start_message("en", {"mic", "system"}));
  const std::string id = (*ws->next_of_type("meeting.started"))["meeting_id"];
  std::vector<json> frames;
  // Runs to the end of the longer track; stream itself skips the one that has run out.
  stream(*ws, id, {{"mic", &mic}, {"system", &system}}, 0, std::max(mic.chunks(), system.chunks()), frames);
  // While waiting for the microphone this also keeps system frames, so the second wait counts what
  // the first has gathered.
  await_finals(*ws, frames, "mic", 2);
  await_finals(*ws, frames, "system", 2);

  struct Case {
    const char* track;
    const SpokenTrack& speech;
    const char* speaker;
    double max_wer;  // the diphone voice is harder for the model than the HTS voice
  };
  // The two tracks share one sentence but differ in the other, so text landing on the wrong track
  // raises the error rate. The microphone's 16 words allow 1 error at 0.10, the system track's 14
  // words allow 3 at 0.25.
  for (const Case& c : {Case{"mic", mic, "You", 0.10}, Case{"system", system, "Others", 0.25}}) {
    const auto finals = of_type(frames, "transcript.final", c.track);
    ASSERT_FALSE(finals.empty()) << c.track;
    EXPECT_LE(word_error_rate(c.speech.text(), joined_text(finals)), c.max_wer)
        << c.track << ": " << joined_text(finals);
    expect_ordered_within(finals, c.speech);
    for (const auto& f : finals) EXPECT_EQ(f["speaker"], c.speaker) << c.track;
  }
}

// The socket drops in the middle of the second sentence: what the recogniser makes of the audio
// it already had comes on the resumed socket, and every final reaches the client exactly once.
TEST_F(OfflineRecogniser, ResumeAfterADroppedSocketGoesOnWithoutRepeatingFinals) {
  const SpokenTrack speech =
      spoken_track("slt", {"Good morning everyone, let us review the budget for the next quarter.",
                           "Please send me the report before the meeting on Friday."});
  // Index of the chunk in which the second sentence starts, rounded down: a start at 4300 ms gives
  // 21, the chunk covering 4200 to 4400 ms.
  const std::size_t second_starts = std::size_t(speech.spans_ms[1].first / 200);
  auto first = connect();
  first->send(start_message("en", {"mic"}));
  const std::string id = (*first->next_of_type("meeting.started"))["meeting_id"];
  std::vector<json> before;
  stream(*first, id, {{"mic", &speech}}, 0, second_starts, before);
  await_finals(*first, before, "mic", 1);
  // Exactly one final must be in before the fault is set, because the segment number expected
  // after the resume counts on it.
  ASSERT_EQ(of_type(before, "transcript.final").size(), 1u);

  post(svc_->port(), "/dev/ws/faults", {{"drop_after_chunks", 4}});  // in the middle of the second sentence
  // Offers six chunks, two more than the fault needs, so the drop does not hang on the last one
  // sent.
  stream(*first, id, {{"mic", &speech}}, second_starts, second_starts + 6, before);
  // Dropped once the recogniser has caught up with the chunks before the fourth.
  for (int i = 0; i < 100 && !first->closed(); ++i)
    for (auto& f : first->drain(100ms)) before.push_back(std::move(f));
  // The loop above allows up to 100 × 100 ms for the close. Without a closed socket the rest would
  // not test a resume.
  ASSERT_TRUE(first->closed());
  // The service's own highest sequence number decides where to go on, not the count of chunks
  // sent, since some may have been lost with the socket. If it is 25, the new socket starts at 26,
  // with no gap and no repeat.
  const std::int64_t received =
      get(svc_->port(), "/dev/meetings/" + id + "/audio-stats").body_json()["tracks"]["mic"]["max_seq"];

  auto second = connect();
  second->send(
      {{"type", "meeting.resume"},
       {"meeting_id", id},
       {"language", "en"},
       {"audio",
        {{"format", "pcm_s16le"}, {"sample_rate", 16000}, {"channels", 1}, {"tracks", {"mic"}}, {"chunk_ms", 200}}}});
  ASSERT_TRUE(second->next_of_type("meeting.started"));
  std::vector<json> after;
  stream(*second, id, {{"mic", &speech}}, std::size_t(received + 1), speech.chunks(), after);
  await_finals(*second, after, "mic", 1);
  for (auto& f : second->drain(500ms)) after.push_back(std::move(f));  // a final the sentence may still split off

  const auto finals_before = of_type(before, "transcript.final"), finals_after = of_type(after, "transcript.final");
  ASSERT_FALSE(finals_after.empty());
  // Segments of a track are numbered from 0 and one final came before the drop, so the next ends
  // in _1; a count restarted by the resume would give _0.
  EXPECT_EQ(finals_after.front()["segment_id"], "seg_" + id + "_mic_1") << "the count of finals goes on";
  EXPECT_LE(word_error_rate(speech.sentences[1], joined_text(finals_after)), 0.10) << joined_text(finals_after);
  EXPECT_GE(finals_after.front()["start_ms"], finals_before.back()["end_ms"]);
  const auto detail =
      post(svc_->port(), "/api/v1/meeting-companion/meetings/detail", {{"meeting_id", id}}, token_).body_json();
  // Joins the finals of both sockets in order of arrival and compares them with the stored
  // transcript, so a lost, repeated or misplaced final makes the lists differ.
  std::vector<std::string> delivered, stored;
  for (const auto* finals : {&finals_before, &finals_after})
    for (const auto& f : *finals) delivered.push_back(f["segment_id"]);
  for (const auto& line : detail["transcript"]) stored.push_back(line["segment_id"]);
  EXPECT_EQ(delivered, stored) << "each stored final reaches the client once, in order";
}

TEST_F(OfflineRecogniser, SilenceGivesNoTextAndAnotherLanguageGetsAnErrorStatus) {
  const SpokenTrack speech = spoken_track("slt", {"The new office will open in the spring."});
  struct Case {
    const char* language;
    std::string pcm;
    const char* error_code;  // empty: none
  };
  // Silence in a supported language must give neither text nor error; real speech in an
  // unsupported one must give the error and still no text.
  const std::vector<Case> cases = {
      {"en", silence_ms(4000), ""},
      {"zh", speech.pcm, "language_not_supported"},
  };
  for (const auto& c : cases) {
    auto ws = connect();
    ws->send(start_message(c.language, {"mic"}));
    const std::string id = (*ws->next_of_type("meeting.started"))["meeting_id"];
    std::vector<json> frames;
    // The last chunk may be shorter, as substr stops at the end of the data: 7000 bytes would go
    // out as 6400 and 600.
    for (std::size_t seq = 0; seq * kChunk < c.pcm.size(); ++seq)
      ws->send(audio_chunk(id, "mic", std::int64_t(seq),
                           crypto::base64_encode(std::string_view(c.pcm).substr(seq * kChunk, kChunk))));
    ws->send({{"type", "meeting.stop"}, {"meeting_id", id}});
    // Collects up to meeting.completed, so the absence of text is judged over the whole meeting.
    // If no frame comes within 10 s the loop ends, and the count below fails.
    while (auto f = ws->next(10s)) {
      frames.push_back(*f);
      if ((*f)["type"] == "meeting.completed") break;
    }
    EXPECT_EQ(of_type(frames, "meeting.completed").size(), 1u) << c.language;
    EXPECT_TRUE(of_type(frames, "transcript.partial").empty()) << c.language;
    EXPECT_TRUE(of_type(frames, "transcript.final").empty()) << c.language;
    const auto errors = of_type(frames, "error");
    // Must be an ASSERT, because errors[0] is read next. An empty code string means no error is
    // expected.
    ASSERT_EQ(errors.size(), *c.error_code ? 1u : 0u) << c.language;
    if (*c.error_code) {
      EXPECT_EQ(errors[0]["code"], c.error_code);
      EXPECT_FALSE(errors[0]["message"].get<std::string>().empty());
    }
  }
}

// Decoders loaded on several threads at once, as the recognition pool does when the tracks of
// meetings start together: every load succeeds. (When each load reopened the library's one log
// stream, a thread still writing to the stream another had closed crashed or hung.)
TEST(SphinxDecoders, LoadOnSeveralThreadsAtOnce) {
  std::atomic<int> loaded = 0;
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < 3; ++i)
          if (SphinxDecoder::load(debian_english_model())) ++loaded;
      });
  }
  EXPECT_EQ(loaded, 12);
}

}  // namespace
}  // namespace kestova::test
