// Meetings, their transcripts and their live insight events.
#pragma once

#include "common/json.hpp"
#include "meetings/final_segment.hpp"
#include "storage/db.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

// One row of the meetings table as read_meeting fills it. The times are in milliseconds as now_ms
// gives them and become ISO text only in the JSON.
struct MeetingRow {
  std::int64_t id = 0;
  std::int64_t user_id = 0;
  std::string title;
  std::string user_note;
  std::string status;  // "active", "stopping", "completed"
  std::string language;
  json tracks;
  bool save_audio = false;
  std::int64_t started_at = 0;
  // Empty until complete_meeting sets it.
  std::optional<std::int64_t> ended_at;
  std::int64_t updated_at = 0;
  // Empty until the meeting is first marked as sent.
  std::optional<std::int64_t> sent_at;
  std::string short_summary;
  std::string summary_status;  // "none", "completed"
};

// What the caller chooses for a new meeting; create_meeting sets the status and times itself. The
// source is stored but not read back into MeetingRow.
struct NewMeeting {
  std::int64_t user_id = 0;
  std::string language;
  json tracks;
  json source;
  bool save_audio = false;
};

struct MeetingPage {
  std::vector<MeetingRow> items;
  // Matches across all pages, so it can exceed items.size().
  std::int64_t total = 0;
};

// A stored transcript line: the final segment and when it was stored.
struct TranscriptRow : FinalSegment {
  // Clock time of the insert, unlike start_ms and end_ms, which are stored as the segment brings
  // them.
  std::int64_t created_at = 0;
};

// Empty both when the id is unknown and when the meeting belongs to another user.
[[nodiscard]] std::optional<MeetingRow> find_meeting(Db& db, std::int64_t id, std::int64_t user_id);
[[nodiscard]] std::int64_t create_meeting(Db& db, const NewMeeting& meeting);
void reopen_meeting(Db& db, std::int64_t id, const std::string& language, const json& tracks);
// An empty note keeps the stored one, as in update_meeting.
void set_meeting_stopping(Db& db, std::int64_t id, const std::optional<std::string>& note);
void complete_meeting(Db& db, std::int64_t id);
[[nodiscard]] MeetingPage list_meetings(Db& db, std::int64_t user_id, const std::optional<std::string>& status,
                                        std::int64_t page, std::int64_t page_size);
void update_meeting(Db& db, std::int64_t id, const std::optional<std::string>& title,
                    const std::optional<std::string>& note);
// Takes no user id and reports nothing when no row matches, so callers look the meeting up first.
void delete_meeting(Db& db, std::int64_t id);
void mark_meeting_sent(Db& db, std::int64_t id);
void set_meeting_summary(Db& db, std::int64_t id, const std::string& short_summary);

void add_transcript_segment(Db& db, std::int64_t meeting_id, const FinalSegment& segment);
[[nodiscard]] std::vector<TranscriptRow> transcript(Db& db, std::int64_t meeting_id);
// Number of stored lines for each track, keyed by track name.
[[nodiscard]] std::map<std::string, std::size_t> final_counts(Db& db, std::int64_t meeting_id);
void add_meeting_event(Db& db, std::int64_t meeting_id, const json& event);
[[nodiscard]] json meeting_events(Db& db, std::int64_t meeting_id);

[[nodiscard]] json meeting_summary_json(const MeetingRow& m);  // a list item
// The lines as a reader sees them (common/readable_text.hpp); rows keep the recognised text.
[[nodiscard]] json transcript_json(const std::vector<TranscriptRow>& rows);

}  // namespace kestova
