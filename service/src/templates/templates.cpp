/*
 * Joins the constant catalogue and the user_templates table into one view of templates, and keeps
 * each user's installed state in template_bindings. A user row becomes a NoteTemplate whose id is
 * made from the row number, and find_template turns that id back into the row. A missing binding
 * row counts as installed, so one is needed only once a user changes the state. Both SELECTs on
 * user_templates feed read_user_template, so they must keep the column order it reads by index.
 */
#include "templates/templates.hpp"

#include "common/time_util.hpp"
#include "http/types.hpp"

namespace kestova {
namespace {

constexpr std::string_view kUserPrefix = "tpl_";

std::vector<TemplateSection> sections_from_json(const json& list) {
  std::vector<TemplateSection> out;
  // read_user_template parses with exceptions off, so unreadable text arrives as a discarded
  // value; it isn't an array and yields no sections instead of an error.
  if (!list.is_array()) return out;
  for (const auto& s : list)
    out.push_back({s.value("id", ""), s.value("title", ""), s.value("kind", "summary"), s.value("instructions", "")});
  return out;
}

json sections_to_json(const std::vector<TemplateSection>& sections) {
  json out = json::array();
  for (const auto& s : sections)
    out.push_back({{"id", s.id}, {"title", s.title}, {"kind", s.kind}, {"instructions", s.instructions}});
  return out;
}

NoteTemplate read_user_template(const Stmt& s) {
  return NoteTemplate{
      std::string(kUserPrefix) + std::to_string(s.integer(0)),   "user", s.text(1), s.text(2), "", s.text(3),
      sections_from_json(json::parse(s.text(4), nullptr, false))};
}

}  // namespace

std::optional<NoteTemplate> find_template(Db& db, const std::string& id, const std::string& source,
                                          std::int64_t viewer_id) {
  if (source == "builtin") {
    if (const auto* t = find_builtin_template(id)) return *t;
    return std::nullopt;
  }
  if (source != "user" || !id.starts_with(kUserPrefix)) return std::nullopt;
  // "tpl_17" becomes row 17. The owner test sits in the query itself, so another user's row looks
  // just like a missing one.
  const auto row = parse_id(std::string_view(id).substr(kUserPrefix.size()));
  if (!row) return std::nullopt;
  auto s =
      db.prepare("SELECT id, name, icon, meeting_context, sections FROM user_templates WHERE id = ? AND owner_id = ?");
  s.bind(1, *row).bind(2, viewer_id);
  if (!s.step()) return std::nullopt;
  return read_user_template(s);
}

bool template_bound(Db& db, std::int64_t user_id, const NoteTemplate& t) {
  auto s =
      db.prepare("SELECT bound FROM template_bindings WHERE user_id = ? AND template_source = ? AND template_id = ?");
  s.bind(1, user_id).bind(2, t.source).bind(3, t.id);
  if (s.step()) return s.integer(0) != 0;
  return true;  // built-in templates start installed, and users' own templates are theirs
}

void set_template_bound(Db& db, std::int64_t user_id, const NoteTemplate& t, bool bound) {
  // The upsert keeps one row per user, source and id, and relies on a unique constraint over those
  // three columns.
  auto s = db.prepare(
      "INSERT INTO template_bindings(user_id, template_source, template_id, bound) VALUES(?, ?, ?, ?) "
      "ON CONFLICT(user_id, template_source, template_id) DO UPDATE SET bound = excluded.bound");
  s.bind(1, user_id).bind(2, t.source).bind(3, t.id).bind(4, int(bound));
  s.run();
}

NoteTemplate create_user_template(Db& db, std::int64_t owner_id, NoteTemplate t) {
  auto s = db.prepare(
      "INSERT INTO user_templates(owner_id, name, icon, meeting_context, sections, created_at) VALUES(?, ?, ?, ?, ?, "
      "?)");
  s.bind(1, owner_id)
      .bind(2, t.name)
      .bind(3, t.icon)
      .bind(4, t.meeting_context)
      .bind(5, sections_to_json(t.sections).dump());
  s.bind(6, now_ms());
  s.run();
  // Read right after the insert, before another insert on this connection could change it.
  t.id = std::string(kUserPrefix) + std::to_string(db.last_insert_id());
  t.source = "user";
  return t;
}

json template_lists(Db& db, std::int64_t user_id, bool installed_only) {
  json builtin = json::array();
  for (const auto& t : builtin_templates()) {
    // Runs one query per template: a user with four own templates costs 1 + 15 + 4 = 20 queries
    // per call.
    const bool bound = template_bound(db, user_id, t);
    if (bound || !installed_only) builtin.push_back(template_json(t, bound));
  }
  // Rows are collected first, so the listing statement has gone out of scope before template_bound
  // prepares its own on the same Db.
  std::vector<NoteTemplate> user_templates;
  {
    auto s = db.prepare(
        "SELECT id, name, icon, meeting_context, sections FROM user_templates WHERE owner_id = ? ORDER BY id DESC");
    s.bind(1, user_id);
    while (s.step()) user_templates.push_back(read_user_template(s));
  }
  json user = json::array();
  for (const auto& t : user_templates) {
    const bool bound = template_bound(db, user_id, t);
    if (bound || !installed_only) user.push_back(template_json(t, bound));
  }
  return {{"builtin", builtin}, {"user", user}};
}

}  // namespace kestova
