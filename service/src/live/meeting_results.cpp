#include "live/meeting_results.hpp"

#include "common/readable_text.hpp"
#include "meetings/meetings.hpp"

namespace kestova {
namespace {

// The client's frames for the results, kept in the meeting's backlog until written; stores
// finals as recognised and their insights, found in the readable text the client is shown. Called with the meeting's
// lock held.
std::vector<BackloggedResult> store_results(Store& store, LiveMeeting& meeting,
                                            const std::vector<RecognisedText>& results) {
  const std::string mid = std::to_string(meeting.id);
  std::vector<json> frames;
  json events = json::array();
  for (const auto& r : results) {
    json out = {{"type", r.is_final ? "transcript.final" : "transcript.partial"},
                {"meeting_id", mid},
                {"track", r.track},
                {"text", readable_utterance(r.text, r.is_final)},
                {"speaker", r.speaker},
                {"start_ms", r.start_ms},
                {"end_ms", r.end_ms}};
    if (r.is_final) {
      FinalSegment seg{"seg_" + mid + "_" + r.track + "_" + std::to_string(meeting.finals[r.track]++),
                       r.track,
                       r.speaker,
                       r.text,
                       r.start_ms,
                       r.end_ms};
      out["segment_id"] = seg.segment_id;
      FinalSegment shown = seg;
      shown.text = out["text"];
      auto found = meeting.insights.events_for(shown);
      store.run([&](Db& db) {
        add_transcript_segment(db, meeting.id, seg);
        for (const auto& e : found) add_meeting_event(db, meeting.id, e);
      });
      for (auto& e : found) events.push_back(std::move(e));
    }
    frames.push_back(std::move(out));
  }
  if (!events.empty())
    frames.push_back({{"type", "meeting.events"}, {"meeting_id", mid}, {"events", std::move(events)}});
  std::vector<BackloggedResult> numbered;
  for (auto& f : frames) numbered.push_back(meeting.unwritten.add(std::move(f)));
  return numbered;
}

}  // namespace

std::shared_ptr<RecognitionLane> open_recognition_lane(RecognitionPool& pool, Store& store,
                                                       const std::shared_ptr<LiveMeeting>& meeting) {
  // The meeting holds its lanes and a lane holds these callbacks, so a shared pointer here would
  // form a cycle and keep the meeting alive. The store is captured by reference and must outlive
  // the lane.
  std::weak_ptr<LiveMeeting> weak = meeting;
  LaneOutput output;
  output.results = [weak, &store](std::vector<RecognisedText> results) {
    auto m = weak.lock();
    if (!m) return;
    std::shared_ptr<LiveSocket> owner;
    std::vector<BackloggedResult> frames;
    {
      std::lock_guard lock(m->mutex);
      frames = store_results(store, *m, results);
      owner = m->owner.lock();
    }
    // Posting happens after the lock is released, so the socket can take the meeting's lock
    // itself.
    if (owner) owner->post_results(std::move(m), std::move(frames));
  };
  // Problems do not enter the backlog: with no owner at this moment, nobody is told.
  output.problem = [weak](const RecogniserProblem& problem) {
    auto m = weak.lock();
    if (!m) return;
    std::shared_ptr<LiveSocket> owner;
    {
      std::lock_guard lock(m->mutex);
      owner = m->owner.lock();
    }
    if (owner) owner->inject_error(problem.code, problem.message);
  };
  return pool.open_lane(std::move(output));
}

}  // namespace kestova
