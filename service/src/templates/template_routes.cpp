// Installed templates, the marketplace, installing and removing, and templates that
// users create on the service.
#include "app/app.hpp"
#include "templates/templates.hpp"

namespace kestova {
namespace {

constexpr const char* kBase = "/api/v1/meeting-companion/templates";
// Every section's words are matched against every sentence when notes are generated:
// templates stay the size of a page.
constexpr std::size_t kMaxNameBytes = 200;
// With at most 50 sections, each holding an id and a title of 200 bytes and instructions of 4000,
// plus 4400 bytes for the template's own fields, the user's text tops out at 224,400 bytes, short
// kind names aside.
constexpr std::size_t kMaxFieldBytes = 4000;

// The limit counts bytes, so 4000 bytes hold about 1333 three-byte characters. The fallback
// replaces only an absent value: one that is present but empty is kept as it is.
std::string bounded(std::optional<std::string> value, const char* key, std::size_t limit, std::string fallback = "") {
  if (value && value->size() > limit)
    throw HttpError(413, std::string(key) + " is too long (limit " + std::to_string(limit) + " bytes)");
  return value ? std::move(*value) : std::move(fallback);
}

NoteTemplate target(RouteContext& ctx, const json& body) {
  const std::string id = require_string(body, "template_id");
  const std::string source = require_string(body, "template_source");
  // Checked before the lookup because find_template answers an unknown source with the same empty
  // result as a missing template, which would turn this 400 into a 404.
  if (source != "builtin" && source != "user") throw HttpError(400, "template_source must be \"builtin\" or \"user\"");
  auto t = ctx.app.store.run([&](Db& db) { return find_template(db, id, source, ctx.user_id()); });
  if (!t) throw HttpError(404, "Template not found");
  return *t;
}

// Shared by the bind and unbind routes. The template is resolved first, so a binding is written
// only for one that was found. Repeating a request leaves the same state.
Response bind(RouteContext& ctx, bool bound) {
  const NoteTemplate t = target(ctx, parse_object_body(ctx.req));
  ctx.app.store.run([&](Db& db) { set_template_bound(db, ctx.user_id(), t, bound); });
  return Response::json_body(200, {{"template_id", t.id}, {"template_source", t.source}, {"bound", bound}});
}

Response create(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  NoteTemplate t;
  t.name = bounded(require_string(body, "name"), "name", kMaxNameBytes);
  if (t.name.empty()) throw HttpError(400, "name must be 1 to 200 characters");
  t.icon = bounded(optional_string(body, "icon"), "icon", kMaxNameBytes, "#");
  t.meeting_context = bounded(optional_string(body, "meeting_context"), "meeting_context", kMaxFieldBytes);
  const auto sections = body.find("sections");
  // The end() test has to come first, since the other conditions dereference the iterator.
  if (sections == body.end() || !sections->is_array() || sections->empty() || sections->size() > 50)
    throw HttpError(400, "sections must be a list of 1 to 50 sections");
  // Counts from 1 over all sections, so a third section without an id becomes "sec_3" even when
  // the first two brought their own. Any failure in the loop throws before the store is touched,
  // so no partial template is saved.
  int position = 0;
  for (const auto& s : *sections) {
    ++position;
    if (!s.is_object()) throw HttpError(400, "every section must be an object");
    TemplateSection section{
        bounded(optional_string(s, "id"), "section id", kMaxNameBytes, "sec_" + std::to_string(position)),
        bounded(optional_string(s, "title"), "section title", kMaxNameBytes),
        optional_string(s, "kind").value_or("summary"),
        bounded(optional_string(s, "instructions"), "section instructions", kMaxFieldBytes)};
    if (!valid_section_kind(section.kind)) throw HttpError(400, "unknown section kind: " + section.kind);
    t.sections.push_back(std::move(section));
  }
  const auto made = ctx.app.store.run([&](Db& db) { return create_user_template(db, ctx.user_id(), t); });
  // Bound is true without a query: a new template has no row in template_bindings, and
  // template_bound treats that as installed.
  return Response::json_body(200, template_json(made, true));
}

}  // namespace

void add_template_routes(App& app) {
  auto& r = app.router;
  // Makes one handler for each list. The flag is captured by value because the handler runs long
  // after this call has returned, when a reference to the parameter would dangle.
  auto lists = [](bool installed) {
    return [installed](RouteContext& ctx) {
      return Response::json_body(
          200, ctx.app.store.run([&](Db& db) { return template_lists(db, ctx.user_id(), installed); }));
    };
  };
  r.add("GET", kBase, ErrorStyle::service, Access::session, lists(true));
  r.add("GET", std::string(kBase) + "/market", ErrorStyle::service, Access::session, lists(false));
  r.add("POST", std::string(kBase) + "/bind", ErrorStyle::service, Access::session,
        [](RouteContext& c) { return bind(c, true); });
  r.add("POST", std::string(kBase) + "/unbind", ErrorStyle::service, Access::session,
        [](RouteContext& c) { return bind(c, false); });
  r.add("POST", std::string(kBase) + "/create", ErrorStyle::service, Access::session, create);
}

}  // namespace kestova
