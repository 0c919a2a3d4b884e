#include "meetings/meetings.hpp"

#include "common/readable_text.hpp"
#include "common/time_util.hpp"

namespace kestova {
namespace {

// read_meeting fetches these by position, 0 for id to 13 for summary_status, so a column added or
// moved here needs the same change there.
constexpr const char* kColumns =
    "id, user_id, title, user_note, status, language, tracks, save_audio, started_at, ended_at, updated_at, sent_at, "
    "short_summary, summary_status";

MeetingRow read_meeting(const Stmt& s) {
  MeetingRow m;
  m.id = s.integer(0);
  m.user_id = s.integer(1);
  m.title = s.text(2);
  m.user_note = s.text(3);
  m.status = s.text(4);
  m.language = s.text(5);
  // With exceptions turned off, text that is not valid JSON gives a discarded value here instead
  // of throwing.
  m.tracks = json::parse(s.text(6), nullptr, false);
  m.save_audio = s.integer(7) != 0;
  m.started_at = s.integer(8);
  // A NULL stays an empty optional and reaches clients as null; read as a plain integer it would
  // look like a time in 1970.
  if (!s.is_null(9)) m.ended_at = s.integer(9);
  m.updated_at = s.integer(10);
  if (!s.is_null(11)) m.sent_at = s.integer(11);
  m.short_summary = s.text(12);
  m.summary_status = s.text(13);
  return m;
}

json optional_time(const std::optional<std::int64_t>& ms) { return ms ? json(iso_time(*ms)) : json(nullptr); }

}  // namespace

std::optional<MeetingRow> find_meeting(Db& db, std::int64_t id, std::int64_t user_id) {
  auto s = db.prepare(std::string("SELECT ") + kColumns + " FROM meetings WHERE id = ? AND user_id = ?");
  s.bind(1, id).bind(2, user_id);
  if (!s.step()) return std::nullopt;
  return read_meeting(s);
}

// Columns not named here, such as the title, note and summary, take the table's defaults. One
// clock reading serves both times, so a new meeting starts with them equal.
std::int64_t create_meeting(Db& db, const NewMeeting& m) {
  const auto now = now_ms();
  auto s = db.prepare(
      "INSERT INTO meetings(user_id, status, language, tracks, source, save_audio, started_at, updated_at) "
      "VALUES(?, 'active', ?, ?, ?, ?, ?, ?)");
  s.bind(1, m.user_id).bind(2, m.language).bind(3, m.tracks.dump()).bind(4, m.source.dump());
  s.bind(5, int(m.save_audio)).bind(6, now).bind(7, now);
  s.run();
  return db.last_insert_id();
}

// Leaves started_at alone, so a reopened meeting keeps its place in the list, and its earlier
// transcript stays.
void reopen_meeting(Db& db, std::int64_t id, const std::string& language, const json& tracks) {
  auto s = db.prepare("UPDATE meetings SET status = 'active', language = ?, tracks = ?, updated_at = ? WHERE id = ?");
  s.bind(1, language).bind(2, tracks.dump()).bind(3, now_ms()).bind(4, id);
  s.run();
}

// An absent note binds as NULL, and COALESCE then keeps the stored one; an empty string is not
// NULL and clears it.
void set_meeting_stopping(Db& db, std::int64_t id, const std::optional<std::string>& note) {
  auto s = db.prepare(
      "UPDATE meetings SET status = 'stopping', user_note = COALESCE(?, user_note), updated_at = ? WHERE id = ?");
  s.bind(1, note).bind(2, now_ms()).bind(3, id);
  s.run();
}

void complete_meeting(Db& db, std::int64_t id) {
  const auto now = now_ms();
  auto s = db.prepare("UPDATE meetings SET status = 'completed', ended_at = ?, updated_at = ? WHERE id = ?");
  s.bind(1, now).bind(2, now).bind(3, id);
  s.run();
}

MeetingPage list_meetings(Db& db, std::int64_t user_id, const std::optional<std::string>& status, std::int64_t page,
                          std::int64_t page_size) {
  MeetingPage out;
  // The status is bound twice: a NULL makes the first test true for each row, which turns the
  // filter off, and otherwise the second test compares it.
  auto count = db.prepare("SELECT COUNT(*) FROM meetings WHERE user_id = ? AND (? IS NULL OR status = ?)");
  count.bind(1, user_id).bind(2, status).bind(3, status);
  if (count.step()) out.total = count.integer(0);
  // The id settles ties between equal start times, so the order is fixed and rows do not swap
  // between pages.
  auto s = db.prepare(std::string("SELECT ") + kColumns +
                      " FROM meetings WHERE user_id = ? AND (? IS NULL OR status = ?) "
                      "ORDER BY started_at DESC, id DESC LIMIT ? OFFSET ?");
  // Pages count from 1: page 3 with 20 per page skips 40 rows. The count above uses the same
  // filter, so a page past the end is empty but still has the right total.
  s.bind(1, user_id).bind(2, status).bind(3, status).bind(4, page_size).bind(5, (page - 1) * page_size);
  while (s.step()) out.items.push_back(read_meeting(s));
  return out;
}

// Each absent value keeps its column through COALESCE, while updated_at moves on every call.
void update_meeting(Db& db, std::int64_t id, const std::optional<std::string>& title,
                    const std::optional<std::string>& note) {
  auto s = db.prepare(
      "UPDATE meetings SET title = COALESCE(?, title), user_note = COALESCE(?, user_note), updated_at = ? WHERE id = "
      "?");
  s.bind(1, title).bind(2, note).bind(3, now_ms()).bind(4, id);
  s.run();
}

void delete_meeting(Db& db, std::int64_t id) {
  auto s = db.prepare("DELETE FROM meetings WHERE id = ?");
  s.bind(1, id);
  s.run();
}

void mark_meeting_sent(Db& db, std::int64_t id) {
  const auto now = now_ms();
  auto s = db.prepare("UPDATE meetings SET sent_at = ?, updated_at = ? WHERE id = ?");
  s.bind(1, now).bind(2, now).bind(3, id);
  s.run();
}

// Sets the text and the "completed" status in one statement, so the detail reply, which goes by
// the status, cannot pair it with an old text.
void set_meeting_summary(Db& db, std::int64_t id, const std::string& short_summary) {
  auto s =
      db.prepare("UPDATE meetings SET short_summary = ?, summary_status = 'completed', updated_at = ? WHERE id = ?");
  s.bind(1, short_summary).bind(2, now_ms()).bind(3, id);
  s.run();
}

void add_transcript_segment(Db& db, std::int64_t meeting_id, const FinalSegment& seg) {
  auto s = db.prepare(
      "INSERT INTO transcript_segments(meeting_id, segment_id, track, speaker, text, start_ms, end_ms, created_at) "
      "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, meeting_id).bind(2, seg.segment_id).bind(3, seg.track).bind(4, seg.speaker).bind(5, seg.text);
  s.bind(6, seg.start_ms).bind(7, seg.end_ms).bind(8, now_ms());
  s.run();
}

// Ordered by when the words were spoken, not when they were stored, so lines from several tracks
// interleave. Equal start times fall back to the order of insertion.
std::vector<TranscriptRow> transcript(Db& db, std::int64_t meeting_id) {
  std::vector<TranscriptRow> out;
  auto s = db.prepare(
      "SELECT segment_id, track, speaker, text, start_ms, end_ms, created_at FROM transcript_segments "
      "WHERE meeting_id = ? ORDER BY start_ms, id");
  s.bind(1, meeting_id);
  while (s.step())
    out.push_back(
        TranscriptRow{{s.text(0), s.text(1), s.text(2), s.text(3), s.integer(4), s.integer(5)}, s.integer(6)});
  return out;
}

// A track with no stored lines has no entry at all, so a missing key means zero.
std::map<std::string, std::size_t> final_counts(Db& db, std::int64_t meeting_id) {
  std::map<std::string, std::size_t> out;
  auto s = db.prepare("SELECT track, COUNT(*) FROM transcript_segments WHERE meeting_id = ? GROUP BY track");
  s.bind(1, meeting_id);
  while (s.step()) out[s.text(0)] = std::size_t(s.integer(1));
  return out;
}

// Stores the whole event as JSON and copies its id and type into columns, with "" for a missing
// one. An insert that would break a uniqueness rule of the table is skipped without an error.
void add_meeting_event(Db& db, std::int64_t meeting_id, const json& event) {
  auto s = db.prepare(
      "INSERT OR IGNORE INTO meeting_events(meeting_id, event_id, event_type, body, created_at) VALUES(?, ?, ?, ?, ?)");
  s.bind(1, meeting_id).bind(2, event.value("event_id", "")).bind(3, event.value("event_type", ""));
  s.bind(4, event.dump()).bind(5, now_ms());
  s.run();
}

json meeting_events(Db& db, std::int64_t meeting_id) {
  json out = json::array();
  auto s = db.prepare("SELECT body FROM meeting_events WHERE meeting_id = ? ORDER BY id");
  s.bind(1, meeting_id);
  while (s.step()) out.push_back(json::parse(s.text(0), nullptr, false));
  return out;
}

// Ids go out as strings, so clients that read JSON numbers as doubles lose no digits; id and
// meeting_id carry the same value.
json meeting_summary_json(const MeetingRow& m) {
  const std::string id = std::to_string(m.id);
  return {{"id", id},
          {"meeting_id", id},
          {"title", m.title},
          {"status", m.status},
          {"language", m.language},
          {"tracks", m.tracks},
          {"started_at", iso_time(m.started_at)},
          {"ended_at", optional_time(m.ended_at)},
          {"updated_at", iso_time(m.updated_at)},
          {"sent_at", optional_time(m.sent_at)},
          {"short_summary", m.short_summary},
          {"summary_status", m.summary_status},
          {"user_note", m.user_note}};
}

json transcript_json(const std::vector<TranscriptRow>& rows) {
  json out = json::array();
  std::int64_t index = 0;
  for (const auto& r : rows) {
    out.push_back({{"id", r.segment_id},
                   {"segment_id", r.segment_id},
                   {"segment_index", index++},
                   {"track", r.track},
                   {"speaker", r.speaker},
                   {"text", readable_utterance(r.text, true)},
                   {"start_ms", r.start_ms},
                   {"end_ms", r.end_ms},
                   {"created_at", iso_time(r.created_at)}});
  }
  return out;
}

}  // namespace kestova
