// Note generation under hostile input: sizes are refused with 413, heavy requests run off
// the I/O threads (the service keeps answering), and shutdown ends while they run.
#include "service_client.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace kestova::test {
namespace {

// Pushes note generation to its size limits against a running service: input past a limit must be
// refused, the largest input must still be answered, and a stop must not be held up by it. Each
// test gets its own service and signed-in user from the fixture, seeds a long meeting for that
// user and asks for notes on it. The load tests send those requests from other threads while the
// test's own thread probes or stops the service.
std::string path(const std::string& tail) { return "/api/v1/meeting-companion" + tail; }

// Distinct words, so every sentence and every template word is new to the generator.
std::string words(std::size_t bytes, const std::string& seed) {
  // Since 100003 is prime, i * 7919 % 100003 repeats no number for i below 100003: 0, 7919, 15838
  // and, at i = 13, 2944. The resize at the end cuts the last word to give exactly the bytes asked
  // for.
  std::string out;
  for (std::size_t i = 0; out.size() < bytes; ++i) {
    out += seed + std::to_string(i * 7919 % 100003) + (i % 9 == 8 ? ". " : " ");
  }
  out.resize(bytes);
  return out;
}

class GenerationLimits : public ::testing::Test {
 protected:
  Service svc;
  std::string token = test_login(svc.port(), "gen");

  std::string seed_meeting(const std::string& note) {
    // The "w" that ends each seed keeps segments apart: without it "t1" followed by 10 and "t11"
    // followed by 0 would give the same word.
    json transcript = json::array();
    for (int i = 0; i < 400; ++i)
      transcript.push_back({{"track", "system"},
                            {"speaker", "Ann"},
                            {"text", words(2000, "t" + std::to_string(i) + "w")},
                            {"start_ms", i * 1000}});
    return post(svc.port(), "/dev/meetings",
                {{"username", "gen"}, {"title", "Long"}, {"note", note}, {"transcript", transcript}})
        .body_json()["meeting_id"];
  }

  // The largest template the service accepts: 50 sections of 4000 bytes of instructions.
  std::string largest_template() {
    json sections = json::array();
    for (int i = 0; i < 50; ++i)
      sections.push_back({{"title", "Topic " + std::to_string(i)},
                          {"kind", "keyPoints"},
                          {"instructions", words(4000, "s" + std::to_string(i) + "x")}});
    const auto r = post(svc.port(), path("/templates/create"), {{"name", "Huge"}, {"sections", sections}}, token);
    EXPECT_EQ(r.status, 200u) << r.body;
    return r.body_json()["id"];
  }

  HttpResult generate(const std::string& meeting, const std::string& template_id, const std::string& source,
                      const json& note = nullptr) {
    return post(svc.port(), path("/meetings/template/generate"),
                {{"meeting_id", meeting}, {"template_id", template_id}, {"template_source", source}, {"note", note}},
                token);
  }
};

TEST_F(GenerationLimits, OversizedNotesAndTemplatesAreRefusedWith413) {
  const std::string meeting = seed_meeting("");
  const std::string big_note = std::string(256 * 1024 + 1, 'a');
  EXPECT_EQ(generate(meeting, "general", "builtin", big_note).status, 413u);
  const auto update = post(svc.port(), path("/meetings/update"), {{"meeting_id", meeting}, {"note", big_note}}, token);
  EXPECT_EQ(update.status, 413u);
  EXPECT_NE(update.body_json()["message"].get<std::string>().find("too long"), std::string::npos);

  const std::string long_text(4001, 'b');
  // Each body breaks one limit and is small otherwise, so a 413 points at that field.
  const json cases[] = {
      {{"name", std::string(201, 'n')}, {"sections", {{{"title", "A"}}}}},
      {{"name", "T"}, {"meeting_context", long_text}, {"sections", {{{"title", "A"}}}}},
      {{"name", "T"}, {"sections", {{{"title", "A"}, {"instructions", long_text}}}}},
      {{"name", "T"}, {"sections", {{{"title", std::string(201, 't')}}}}},
  };
  for (const auto& body : cases)
    EXPECT_EQ(post(svc.port(), path("/templates/create"), body, token).status, 413u) << body.dump();
}

TEST_F(GenerationLimits, LargestInputsGenerateWhileTheServiceKeepsAnswering) {
  const std::string meeting = seed_meeting(words(256 * 1024, "n"));
  const std::string huge = largest_template();
  // Declared after meeting and huge, which the threads use by reference: if an ASSERT leaves
  // early, the futures are destroyed first and wait for their threads. std::launch::async makes
  // the requests start now and not at get().
  std::vector<std::future<HttpResult>> running;
  for (int i = 0; i < 3; ++i)
    running.push_back(std::async(std::launch::async, [&] { return generate(meeting, huge, "user"); }));
  for (int i = 0; i < 5; ++i) {
    const auto ms = probe_ms(svc.port());
    ASSERT_TRUE(ms.has_value());
    EXPECT_LT(*ms, 1000);
  }
  for (auto& r : running) {
    const auto res = r.get();
    EXPECT_TRUE(res.status == 200u || res.status == 503u) << res.status << " " << res.body.substr(0, 200);
    if (res.status == 200u) EXPECT_EQ(res.body_json()["status"], "completed");
  }
}

TEST_F(GenerationLimits, ShutdownEndsWhileGenerationsRun) {
  const std::string meeting = seed_meeting(words(256 * 1024, "n"));
  const std::string huge = largest_template();
  std::vector<std::future<HttpResult>> running;
  for (int i = 0; i < 4; ++i)
    running.push_back(std::async(std::launch::async, [&] { return generate(meeting, huge, "user"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(svc.stop_within(std::chrono::seconds(15)));
  // wait() joins the thread without rethrowing, as get() would, an exception from a request the
  // stop cut off.
  for (auto& r : running) r.wait();
}

}  // namespace
}  // namespace kestova::test
