/*
 * Finds insights in one final transcript segment by matching English cue phrases, and returns them
 * as JSON events. events_for() first settles whether a new topic starts, then reports the segment
 * either as an open question or as a decision, an action item or both. The current topic's key and
 * start time carry over between calls, so the result depends on the segments that came before.
 */
#include "live/insights.hpp"

#include "common/text_util.hpp"

#include <regex>

namespace kestova {
namespace {

const std::regex& action_cue() {
  static const std::regex re(
      R"(\b(i'll|we'll|you'll|will|going to|need to|needs to|have to|action item|action|todo|to-do|follow up|follow-up|take care of|assign(ed)?|deadline)\b)",
      std::regex::icase);
  return re;
}

// Capture group 2 is the day or period without its preposition, and events_for() reads it by that
// number. A new group placed before it would shift the due date to the wrong text.
const std::regex& due_cue() {
  static const std::regex re(
      R"(\b(by|before|until|on)\s+(monday|tuesday|wednesday|thursday|friday|saturday|sunday|tomorrow|tonight|next week|next month|end of (the )?(day|week|month)|eod|eow)\b)",
      std::regex::icase);
  return re;
}

const std::regex& decision_cue() {
  static const std::regex re(
      R"(\b(we decided|decided|we agreed|agreed (to|on|that)|decision|let's go with|we('ll| will) go with|approved|settled on)\b)",
      std::regex::icase);
  return re;
}

// "You" and "Others" stand for a whole track, not a person, so they leave the owner of an event
// empty.
bool named_speaker(const std::string& speaker) { return !speaker.empty() && speaker != "You" && speaker != "Others"; }

}  // namespace

std::vector<nlohmann::json> InsightTracker::events_for(const FinalSegment& seg) {
  std::vector<nlohmann::json> events;
  const std::string text = trim(seg.text);
  if (text.empty()) return events;

  const nlohmann::json evidence = nlohmann::json::array({{{"segment_id", seg.segment_id},
                                                          {"quote_preview", cut_utf8(text, 160)},
                                                          {"speaker", seg.speaker},
                                                          {"start_ms", seg.start_ms},
                                                          {"end_ms", seg.end_ms},
                                                          {"track", seg.track}}});
  // Without `extra` the argument is a JSON null and the defaults stay; an object overwrites the
  // keys it names. topic_key_ is read at the time of the call, so the topic has to be settled
  // before any event is made.
  auto make = [&](const char* type, const std::string& title, double confidence, nlohmann::json extra = {}) {
    nlohmann::json payload = {{"title", title},
                              {"description", text},
                              {"owner", named_speaker(seg.speaker) ? seg.speaker : ""},
                              {"due_date", nullptr},
                              {"status", "open"},
                              {"source", "transcript"},
                              {"metadata", {{"track", seg.track}}}};
    if (extra.is_object()) payload.update(extra);
    events.push_back({{"event_id", "evt_" + seg.segment_id + "_" + type},
                      {"event_type", type},
                      {"topic_key", topic_key_},
                      {"confidence", confidence},
                      {"payload", payload},
                      {"evidence", evidence}});
  };

  // The first segment opens a topic. After one that started at 10000 ms, a segment at 189999 ms
  // stays in it and one at 190000 ms opens the next.
  if (!last_topic_ms_ || seg.start_ms - *last_topic_ms_ >= kTopicIntervalMs) {
    last_topic_ms_ = seg.start_ms;
    topic_key_ = "topic_" + seg.segment_id;
    make("topic_change", first_words(text, 6), 0.5);
  }
  if (is_question(text)) {
    make("open_question", "Open question", 0.6);
    // A question yields nothing further, even when it contains a cue such as "will" or "decided".
    return events;
  }
  if (std::regex_search(text, decision_cue())) make("decision", "Decision", 0.7);
  if (std::regex_search(text, action_cue())) {
    nlohmann::json extra = nlohmann::json::object();
    std::smatch due;
    // The due date is the spoken phrase, not a calendar date: "we'll send it by Friday" gives
    // "Friday".
    if (std::regex_search(text, due, due_cue())) extra["due_date"] = due[2].str();
    make("action_item", "Action item", 0.7, extra);
  }
  return events;
}

}  // namespace kestova
