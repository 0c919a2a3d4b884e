/*
 * Writes and reads template_outputs rows with prepared statements and turns a loaded row into its
 * JSON form. Sections are a json value in OutputRow but text in the table: writes dump them and
 * reads parse them back. Both lookups select one shared column list, which a single reader decodes
 * by position.
 */
#include "meetings/outputs.hpp"

#include "common/time_util.hpp"

#include <algorithm>

namespace kestova {
namespace {

// The order is a contract with read_output, which reads by index: a column added in the middle
// shifts the ones after it.
constexpr const char* kColumns =
    "id, meeting_id, template_id, template_source, language, status, title, markdown, sections, error_message, "
    "created_at, updated_at";

// Parsing runs with exceptions off, so sections text that is not JSON gives a discarded value
// instead of a throw.
OutputRow read_output(const Stmt& s) {
  return OutputRow{s.integer(0),       s.integer(1),  s.text(2),
                   s.text(3),          s.text(4),     s.text(5),
                   s.text(6),          s.text(7),     json::parse(s.text(8), nullptr, false),
                   s.optional_text(9), s.integer(10), s.integer(11)};
}

}  // namespace

// The id and both times in r are ignored. One clock reading fills both stamps, so created_at
// equals updated_at until the first update.
std::int64_t insert_output(Db& db, const OutputRow& r) {
  const auto now = now_ms();
  auto s = db.prepare(
      "INSERT INTO template_outputs(meeting_id, template_id, template_source, language, status, title, markdown, "
      "sections, "
      "error_message, created_at, updated_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, r.meeting_id).bind(2, r.template_id).bind(3, r.template_source).bind(4, r.language).bind(5, r.status);
  s.bind(6, r.title)
      .bind(7, r.markdown)
      .bind(8, r.sections.dump())
      .bind(9, r.error_message)
      .bind(10, now)
      .bind(11, now);
  s.run();
  return db.last_insert_id();
}

// An output id that belongs to another meeting gives nullopt, just like an unknown one.
std::optional<OutputRow> find_output(Db& db, std::int64_t meeting_id, std::int64_t output_id) {
  auto s = db.prepare(std::string("SELECT ") + kColumns + " FROM template_outputs WHERE id = ? AND meeting_id = ?");
  s.bind(1, output_id).bind(2, meeting_id);
  if (!s.step()) return std::nullopt;
  return read_output(s);
}

std::vector<OutputRow> list_outputs(Db& db, std::int64_t meeting_id, const std::optional<std::string>& template_id,
                                    std::int64_t limit) {
  std::vector<OutputRow> out;
  auto s = db.prepare(
      std::string("SELECT ") + kColumns +
      " FROM template_outputs WHERE meeting_id = ? AND (? IS NULL OR template_id = ?) ORDER BY id DESC LIMIT ?");
  // template_id is bound twice: a null one makes the first test true and switches the filter off.
  s.bind(1, meeting_id).bind(2, template_id).bind(3, template_id).bind(4, limit);
  while (s.step()) out.push_back(read_output(s));
  // Descending order lets LIMIT keep the newest rows. With ids 3 to 7 and limit 2 the query yields
  // 7, 6 and the caller gets 6, 7.
  std::reverse(out.begin(), out.end());
  return out;
}

// Status, error_message and created_at stay as inserted, and an unknown id changes no row without
// reporting it.
void update_output(Db& db, std::int64_t output_id, const std::string& title, const std::string& markdown,
                   const json& sections) {
  auto s = db.prepare("UPDATE template_outputs SET title = ?, markdown = ?, sections = ?, updated_at = ? WHERE id = ?");
  s.bind(1, title).bind(2, markdown).bind(3, sections.dump()).bind(4, now_ms()).bind(5, output_id);
  s.run();
}

json output_json(const OutputRow& r) {
  return {{"output_id", std::to_string(r.id)},
          {"meeting_id", std::to_string(r.meeting_id)},
          {"template_id", r.template_id},
          {"template_source", r.template_source},
          {"language", r.language},
          {"status", r.status},
          {"title", r.title},
          {"markdown", r.markdown},
          {"sections", r.sections},
          {"error_message", r.error_message ? json(*r.error_message) : json(nullptr)},
          {"created_at", iso_time(r.created_at)},
          {"updated_at", iso_time(r.updated_at)}};
}

}  // namespace kestova
