// The meeting service: list, detail, update, delete, send, template generation, and which
// recogniser makes the live transcripts.
#include "app/app.hpp"
#include "common/time_util.hpp"
#include "meetings/meetings.hpp"
#include "meetings/outputs.hpp"
#include "templates/generator.hpp"
#include "templates/templates.hpp"

namespace kestova {
namespace {

constexpr const char* kBase = "/api/v1/meeting-companion";
// Counted in bytes, not characters, so a title outside ASCII reaches the limit sooner; exactly
// 1000 bytes still passes.
constexpr std::size_t kMaxTitleBytes = 1000;
// Generation reads every sentence of the note and the transcript: both are bounded so a
// request ends in seconds, and the generator stops at a deadline whatever it was given.
constexpr std::size_t kMaxNoteBytes = 256 * 1024;
constexpr std::size_t kMaxTranscriptBytes = 4 * 1024 * 1024;
constexpr auto kGenerationTimeLimit = std::chrono::seconds(60);

void check_note_size(const std::optional<std::string>& note) {
  if (note && note->size() > kMaxNoteBytes) throw HttpError(413, "note is too long (limit 256 KiB)");
}

// A missing or empty parameter gives the fallback, while text that is no number or lies out of
// range is a 400. For page_size, "" gives 20, "100" passes and "101" is refused.
std::int64_t query_number(const Request& req, const std::string& key, std::int64_t fallback, std::int64_t min,
                          std::int64_t max) {
  const std::string text = req.query_value(key);
  if (text.empty()) return fallback;
  const auto n = parse_id(text);
  if (!n || *n < min || *n > max)
    throw HttpError(400, key + " must be an integer from " + std::to_string(min) + " to " + std::to_string(max));
  return *n;
}

// Looks the meeting up by id and user together, so another user's meeting gives the same 404 as
// one that does not exist. The store functions for transcripts, updates and deletes take only an
// id, so the handlers must call this before them.
MeetingRow load_meeting(RouteContext& ctx, std::int64_t id) {
  auto m = ctx.app.store.run([&](Db& db) { return find_meeting(db, id, ctx.user_id()); });
  if (!m) throw HttpError(404, "Meeting not found");
  return *m;
}

Response list(RouteContext& ctx) {
  // The upper bounds also keep the row offset small: page 1000000 at size 100 starts at row
  // 99999900, far from overflow.
  const auto page = query_number(ctx.req, "page", 1, 1, 1000000);
  const auto page_size = query_number(ctx.req, "page_size", 20, 1, 100);
  std::optional<std::string> status;
  if (auto s = ctx.req.query_value("status"); !s.empty()) {
    if (s != "active" && s != "stopping" && s != "completed")
      throw HttpError(400, "status must be \"active\", \"stopping\" or \"completed\"");
    status = s;
  }
  const auto result =
      ctx.app.store.run([&](Db& db) { return list_meetings(db, ctx.user_id(), status, page, page_size); });
  json items = json::array();
  for (const auto& m : result.items) items.push_back(meeting_summary_json(m));
  // The total covers all meetings that match the filter, so a client can work out the page count
  // from it.
  return Response::json_body(200,
                             {{"items", items}, {"total", result.total}, {"page", page}, {"page_size", page_size}});
}

// Checks ownership first, then reads the transcript, outputs and events in one store call. The
// transcript is read unless the client sends include_transcript as false.
Response detail(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const auto id = require_id(body, "meeting_id", "meeting");
  const bool with_transcript = optional_bool(body, "include_transcript").value_or(true);
  const auto m = load_meeting(ctx, id);
  std::vector<TranscriptRow> lines;
  std::vector<OutputRow> outputs;
  json events;
  ctx.app.store.run([&](Db& db) {
    if (with_transcript) lines = transcript(db, id);
    outputs = list_outputs(db, id, std::nullopt, 50);
    events = meeting_events(db, id);
  });
  json out = meeting_summary_json(m);
  // When not asked for, the key is left out altogether, so a client can tell that apart from a
  // meeting with an empty transcript.
  if (with_transcript) out["transcript"] = transcript_json(lines);
  out["template_outputs"] = json::array();
  for (const auto& o : outputs) out["template_outputs"].push_back(output_json(o));
  out["events"] = std::move(events);
  // Stays null until a generation has succeeded. One stored text fills both the short and the
  // detailed field.
  out["summary"] =
      m.summary_status == "completed"
          ? json{{"status", "completed"}, {"short_summary", m.short_summary}, {"detailed_summary", m.short_summary}}
          : json(nullptr);
  return Response::json_body(200, out);
}

Response update(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const auto id = require_id(body, "meeting_id", "meeting");
  const auto title = optional_string(body, "title");
  const auto note = optional_string(body, "note");
  if (!title && !note) throw HttpError(400, "At least one of title or note is required.");
  if (title && title->size() > kMaxTitleBytes) throw HttpError(400, "title is too long");
  check_note_size(note);
  // The row is not needed here; the call is made for its 404, before anything is written.
  load_meeting(ctx, id);
  // Reads the row back after the write, so the reply carries the stored title and note, including
  // whichever of them the request left out.
  const auto m = ctx.app.store.run([&](Db& db) {
    update_meeting(db, id, title, note);
    return find_meeting(db, id, ctx.user_id());
  });
  return Response::json_body(200, {{"meeting_id", std::to_string(id)},
                                   {"title", m->title},
                                   {"user_note", m->user_note},
                                   {"updated_at", iso_time(m->updated_at)}});
}

Response remove(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  // Ids the service never issued (such as a client's local UUID) simply do not exist here.
  const auto raw = body.find("meeting_id");
  if (raw == body.end() || raw->is_null()) throw HttpError(400, "meeting_id is required");
  std::optional<std::int64_t> id;
  // Text that parse_id cannot read, such as a UUID, leaves id empty and becomes a 404 below; other
  // JSON types go through require_id's own checks.
  if (raw->is_string())
    id = parse_id(raw->get_ref<const std::string&>());
  else
    id = require_id(body, "meeting_id", "meeting");
  if (!id) throw HttpError(404, "Meeting not found");
  load_meeting(ctx, *id);
  ctx.app.store.run([&](Db& db) { delete_meeting(db, *id); });
  // Runs after the delete, so if the delete throws, the live state is left as it was.
  ctx.app.live.forget(*id);
  return Response::json_body(200, {{"meeting_id", std::to_string(*id)}, {"deleted", true}});
}

// Sending stamps the row with the current time; the destination in the reply is fixed. A repeated
// send replaces the earlier time.
Response send(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const auto id = require_id(body, "meeting_id", "meeting");
  const auto m = load_meeting(ctx, id);
  // Refuses both "active" and "stopping" meetings, whose transcript may still grow.
  if (m.status != "completed") throw HttpError(409, "Finish the meeting before sending it.");
  ctx.app.store.run([&](Db& db) { mark_meeting_sent(db, id); });
  return Response::json_body(200, {{"meeting_id", std::to_string(id)},
                                   {"sent", true},
                                   {"sent_at", iso_now()},
                                   {"destination", {{"type", "my_copilot"}, {"target_name", "My Copilot Memory"}}}});
}

// An unknown source is a 400, and a known source without such a template is a 404. The user id
// goes into the lookup along with the id and source.
NoteTemplate load_template(RouteContext& ctx, const std::string& id, const std::string& source) {
  if (source != "builtin" && source != "user") throw HttpError(400, "template_source must be \"builtin\" or \"user\"");
  auto t = ctx.app.store.run([&](Db& db) { return find_template(db, id, source, ctx.user_id()); });
  if (!t) throw HttpError(404, "Template not found");
  return *t;
}

// Gathers the transcript, note and template, runs the generator outside any store call, then
// stores the result. A long generation therefore does not hold the database while it works.
Response generate(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const auto id = require_id(body, "meeting_id", "meeting");
  const std::string template_id = require_string(body, "template_id");
  const std::string source = optional_string(body, "template_source").value_or("builtin");
  const auto note = optional_string(body, "note");
  const std::string language = optional_string(body, "language").value_or("en");
  check_note_size(note);
  const auto m = load_meeting(ctx, id);
  const NoteTemplate t = load_template(ctx, template_id, source);

  // The input keeps a pointer to the local template and one to the work pool's stopping flag, so
  // both must outlive generate_note. The 60 seconds start here, once the meeting and template are
  // loaded.
  GeneratorInput input{ctx.app.store.run([&](Db& db) { return transcript(db, id); }),
                       note.value_or(m.user_note),
                       m.title,
                       language,
                       &t,
                       Deadline(Deadline::clock::now() + kGenerationTimeLimit, &ctx.app.work.stopping())};
  // The earlier check covers only a note sent in the request. This one also covers the stored
  // note, which is used when the request has none.
  check_note_size(input.note);
  std::size_t transcript_bytes = 0;
  // Only the text of each line counts towards the limit, not the speaker, track or ids.
  for (const auto& row : input.transcript) transcript_bytes += row.text.size();
  if (transcript_bytes > kMaxTranscriptBytes)
    throw HttpError(413, "The meeting is too long to generate notes from (limit 4 MiB of transcript)");
  const GeneratedNote note_out = generate_note(input);

  OutputRow row;
  row.meeting_id = id;
  row.template_id = t.id;
  row.template_source = t.source;
  row.language = language;
  // A failed generation is stored as an output too and still answers 200, so clients must look at
  // the status and error message rather than the HTTP code.
  row.status = note_out.ok ? "completed" : "failed";
  row.title = note_out.title;
  row.markdown = note_out.markdown;
  row.sections = sections_json(note_out.sections);
  if (!note_out.ok) row.error_message = note_out.error_message;
  // One transaction, so the meeting cannot show a new summary without the output it came from. The
  // row read back is the one just inserted.
  const auto stored = ctx.app.store.transaction([&](Db& db) {
    const auto output_id = insert_output(db, row);
    // A failed run leaves the summary of an earlier success in place.
    if (note_out.ok) set_meeting_summary(db, id, note_out.short_summary);
    return *find_output(db, id, output_id);
  });
  return Response::json_body(200, output_json(stored));
}

Response outputs(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const auto id = require_id(body, "meeting_id", "meeting");
  const auto template_id = optional_string(body, "template_id");
  const auto limit = optional_integer(body, "limit").value_or(20);
  // The default of 20 applies only when limit is absent; an explicit 0 is refused rather than
  // replaced.
  if (limit < 1 || limit > 100) throw HttpError(400, "limit must be an integer from 1 to 100");
  load_meeting(ctx, id);
  json items = json::array();
  ctx.app.store.run([&](Db& db) {
    for (const auto& o : list_outputs(db, id, template_id, limit)) items.push_back(output_json(o));
  });
  return Response::json_body(200, {{"items", items}});
}

// Saves edited markdown and rebuilds the sections from it, so the two forms of an output stay in
// step. Failed outputs cannot be edited.
Response update_output_route(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const auto id = require_id(body, "meeting_id", "meeting");
  const auto output_id = require_id(body, "output_id", "output");
  const auto title = optional_string(body, "title");
  const std::string markdown = require_string(body, "markdown");
  load_meeting(ctx, id);
  auto existing = ctx.app.store.run([&](Db& db) { return find_output(db, id, output_id); });
  if (!existing) throw HttpError(404, "Template output not found");
  if (existing->status != "completed") throw HttpError(409, "Only completed template outputs can be edited");
  // The template may no longer be found by the time of an edit. That is no error: the sections are
  // then derived with a null template, from the markdown and the output's language.
  const auto t = ctx.app.store.run(
      [&](Db& db) { return find_template(db, existing->template_id, existing->template_source, ctx.user_id()); });
  const json sections = sections_json(sections_from_markdown(markdown, t ? &*t : nullptr, existing->language));
  const auto stored = ctx.app.store.run([&](Db& db) {
    // An edit without a title keeps the one already stored.
    update_output(db, output_id, title.value_or(existing->title), markdown, sections);
    return *find_output(db, id, output_id);
  });
  return Response::json_body(200, output_json(stored));
}

// The recogniser runs inside this service, which only listens on loopback: on the user's own
// computer. {"name": null} when meetings get no recognition.
Response recogniser_route(RouteContext& ctx) {
  json name;
  switch (ctx.app.options.recogniser) {
    case RecogniserChoice::pocketsphinx:
      name = "PocketSphinx";
      break;
    case RecogniserChoice::scripted:
      name = "scripted";
      break;
    case RecogniserChoice::none:
      break;
  }
  return Response::json_body(200, {{"name", name}, {"local", true}});
}

}  // namespace

void add_meeting_routes(App& app) {
  auto add = [&](const char* method, const std::string& path, Handler h, Work work = Work::io) {
    app.router.add(method, std::string(kBase) + path, ErrorStyle::service, Access::session, std::move(h), work);
  };
  add("GET", "/recogniser", recogniser_route);
  add("GET", "/meetings", list);
  add("POST", "/meetings/detail", detail);
  add("POST", "/meetings/update", update);
  add("POST", "/meetings/delete", remove);
  add("POST", "/meetings/send", send);
  add("POST", "/meetings/template/generate", generate, Work::pooled);
  add("POST", "/meetings/template/outputs", outputs);
  add("POST", "/meetings/template/output/update", update_output_route);
}

}  // namespace kestova
