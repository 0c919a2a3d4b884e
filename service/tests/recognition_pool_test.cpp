// The recognition pool on its own, with a session slower than any real one can be made on
// demand: order, back-pressure, falling behind, a failing session and one that hangs.
#include "live/recognition_pool.hpp"

#include <gtest/gtest.h>

#include <future>

namespace kestova {
namespace {

using namespace std::chrono_literals;

// Takes `per_block` for each block and answers it with its timestamp; throws on timestamp 666.
class SlowSession final : public RecogniserSession {
 public:
  explicit SlowSession(std::chrono::milliseconds per_block) : per_block_(per_block) {}
  std::vector<RecognisedText> on_audio(const std::string& track, std::int64_t timestamp_ms,
                                       std::span<const std::int16_t>) override {
    std::this_thread::sleep_for(per_block_);
    if (timestamp_ms == 666) throw std::runtime_error("decoder broke");
    // The timestamp doubles as the text, so the collected texts show which blocks were handled and
    // in what order.
    return {RecognisedText{track, std::to_string(timestamp_ms), "", timestamp_ms, timestamp_ms + 200, true}};
  }
  // The text "end" marks in the output where the lane was finished.
  std::vector<RecognisedText> finish() override { return {RecognisedText{"mic", "end", "", 0, 0, true}}; }

 private:
  std::chrono::milliseconds per_block_;
};

// Hangs on its first block until released, as a decoder stuck on a lock would.
class HangingSession final : public RecogniserSession {
 public:
  explicit HangingSession(std::shared_future<void> released) : released_(std::move(released)) {}
  std::vector<RecognisedText> on_audio(const std::string& track, std::int64_t timestamp_ms,
                                       std::span<const std::int16_t>) override {
    released_.wait();
    return {RecognisedText{track, std::to_string(timestamp_ms), "", timestamp_ms, timestamp_ms + 200, true}};
  }
  std::vector<RecognisedText> finish() override { return {RecognisedText{"mic", "end", "", 0, 0, true}}; }

 private:
  std::shared_future<void> released_;
};

// The lane's callbacks fill the lists under the mutex; the tests read them without it, but only
// after settle has returned. It must outlive the lane, which holds references to it.
struct Collected {
  std::mutex mutex;
  std::vector<std::string> texts;
  std::vector<std::string> problems;
};

// Pushes the blocks as a socket does: after a refusal, waits for room before the next one.
// Returns how many pushes were refused.
int feed(RecognitionLane& lane, const std::vector<std::int64_t>& timestamps) {
  int refused = 0;
  for (auto ts : timestamps) {
    std::promise<void> room;
    // A refused block is not pushed again, yet the order test expects every block in the output:
    // false means "taken, now wait", not "lost". Waiting here also keeps the promise alive until
    // the callback has used it.
    if (!lane.push(AudioBlock{"mic", ts, {}}, [&room] { room.set_value(); })) {
      ++refused;
      EXPECT_EQ(room.get_future().wait_for(10s), std::future_status::ready);
    }
  }
  return refused;
}

std::shared_ptr<RecognitionLane> lane_for(RecognitionPool& pool, Collected& out,
                                          std::unique_ptr<RecogniserSession> session) {
  auto lane = pool.open_lane(LaneOutput{[&out](std::vector<RecognisedText> results) {
                                          std::lock_guard lock(out.mutex);
                                          for (auto& r : results) out.texts.push_back(r.text);
                                        },
                                        [&out](const RecogniserProblem& p) {
                                          std::lock_guard lock(out.mutex);
                                          out.problems.push_back(p.code);
                                        }});
  lane->replace_session(std::move(session));
  return lane;
}

std::shared_ptr<RecognitionLane> lane_for(RecognitionPool& pool, Collected& out, std::chrono::milliseconds per_block) {
  return lane_for(pool, out, std::make_unique<SlowSession>(per_block));
}

// Waits until the lane reports that it has finished, so that the results can be compared without a
// race.
void settle(RecognitionLane& lane) {
  std::promise<void> done;
  lane.finish([&done] { done.set_value(); });
  ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
}

TEST(RecognitionPool, AFullLaneHoldsTheSenderBackAndKeepsOrder) {
  // The 20 blocks need about 200 ms of work, far below the 60 s limit, so only the limit of 3
  // comes into play and nothing is dropped.
  RecognitionPool pool(2, LaneLimits{3, 60s});
  Collected out;
  auto lane = lane_for(pool, out, 10ms);
  std::vector<std::int64_t> timestamps;
  std::vector<std::string> expected;
  for (std::int64_t ts = 0; ts < 4000; ts += 200) {
    timestamps.push_back(ts);
    expected.push_back(std::to_string(ts));
  }
  EXPECT_GT(feed(*lane, timestamps), 0) << "the sender was made to wait";
  settle(*lane);
  expected.push_back("end");
  EXPECT_EQ(out.texts, expected) << "every block, in order, then what finish settled";
  EXPECT_TRUE(out.problems.empty());
}

TEST(RecognitionPool, ALaneThatFallsTooFarBehindDropsItsBacklogAndSaysSo) {
  // One block takes 40 ms, so 40 of them need 1600 ms against a limit of 100 ms, which forces the
  // lane to fall behind.
  RecognitionPool pool(1, LaneLimits{2, 100ms});
  Collected out;
  auto lane = lane_for(pool, out, 40ms);
  std::vector<std::int64_t> timestamps;
  for (std::int64_t ts = 0; ts < 8000; ts += 200) timestamps.push_back(ts);
  feed(*lane, timestamps);
  settle(*lane);
  EXPECT_FALSE(out.problems.empty());
  EXPECT_EQ(out.problems.front(), "transcription_behind");
  // Without skipping there would be 40 texts and "end", 41 in all; fewer means at least one block
  // was left out.
  EXPECT_LT(out.texts.size(), timestamps.size() + 1) << "skipped audio is not recognised";
  EXPECT_EQ(out.texts.back(), "end") << "the lane goes on after catching up";
}

TEST(RecognitionPool, AFailingSessionIsReportedAndTheLaneGoesOn) {
  RecognitionPool pool(1);
  Collected out;
  auto lane = lane_for(pool, out, 0ms);
  // The middle block makes the session throw; the blocks around it must still be answered, with
  // one problem reported.
  feed(*lane, {0, 666, 400});
  settle(*lane);
  EXPECT_EQ(out.problems, std::vector<std::string>{"recogniser_failed"});
  EXPECT_EQ(out.texts, (std::vector<std::string>{"0", "400", "end"}));
}

// The hung lane says so once, lets go of its sender and of a stop waiting on it, and takes
// no more audio; another meeting's lane on the same pool goes on.
TEST(RecognitionPool, AHungSessionIsReportedOnceAndReleasesWhatWaitsOnIt) {
  auto pool = std::make_unique<RecognitionPool>(2, LaneLimits{2, 60s, 200ms});
  std::promise<void> release;
  Collected hung_out, other_out;
  auto hung = lane_for(*pool, hung_out, std::make_unique<HangingSession>(release.get_future().share()));
  auto other = lane_for(*pool, other_out, 0ms);

  EXPECT_EQ(feed(*hung, {0, 200, 400, 600}), 1) << "held back until the lane is given up";
  settle(*hung);
  {
    std::lock_guard lock(hung_out.mutex);
    EXPECT_EQ(hung_out.problems, std::vector<std::string>{"transcription_stalled"});
  }
  EXPECT_EQ(feed(*hung, {800, 1000, 1200}), 0) << "a stalled lane takes audio without holding anyone back";
  settle(*hung);

  feed(*other, {0, 200});
  settle(*other);
  EXPECT_EQ(other_out.texts, (std::vector<std::string>{"0", "200", "end"}));
  EXPECT_TRUE(other_out.problems.empty());

  release.set_value();
  pool.reset();  // joins the thread that hung, once its job has returned
  std::lock_guard lock(hung_out.mutex);
  EXPECT_TRUE(hung_out.texts.empty()) << "nothing of a stalled lane comes later";
  EXPECT_EQ(hung_out.problems.size(), 1u);
}

}  // namespace
}  // namespace kestova
