#include "dev/test_hooks.hpp"

#include "accounts/users.hpp"
#include "app/app.hpp"
#include "common/time_util.hpp"
#include "live/audio.hpp"
#include "meetings/meetings.hpp"

namespace kestova {

// The first matching rule in order of adding wins, so a second rule for the same path waits until
// the first is used up or cleared. Requests under /dev/ are left out: a fault can't block the call
// that clears it, and the totals hold no control traffic.
FaultDecision TestHooks::on_request(const Request& req) {
  if (!enabled_ || req.path.starts_with("/dev/")) return {};
  std::lock_guard lock(mutex_);
  ++counts_[req.method + " " + req.path];
  ++total_;
  FaultDecision d;
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (it->path != req.path || (!it->method.empty() && it->method != req.method)) continue;
    d = {it->delay_ms, it->status, it->message};
    // The decision is copied before this because erasing destroys the rule, and the loop must end
    // afterwards because the iterator is no longer valid. With remaining 2, the second match
    // removes the rule; -1 is not counted down.
    if (it->remaining > 0 && --it->remaining == 0) rules_.erase(it);
    break;
  }
  return d;
}

// Adds a named event next to the request counts. It leaves total_ alone, so the total remains a
// number of requests.
void TestHooks::count(const std::string& key) {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  ++counts_[key];
}

void TestHooks::add_rule(FaultRule rule) {
  std::lock_guard lock(mutex_);
  rules_.push_back(std::move(rule));
}

// Replaces the whole set, including a countdown that is partly used.
void TestHooks::set_ws_faults(const WsFaults& faults) {
  std::lock_guard lock(mutex_);
  ws_ = faults;
}

// Drops the faults but keeps the counters, which reset_stats clears.
void TestHooks::clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
  ws_ = {};
}

json TestHooks::stats() const {
  std::lock_guard lock(mutex_);
  return {{"total", total_}, {"requests", counts_}};
}

void TestHooks::reset_stats() {
  std::lock_guard lock(mutex_);
  counts_.clear();
  total_ = 0;
}

void TestHooks::set_calendar(std::string text) {
  std::lock_guard lock(mutex_);
  calendar_ = std::move(text);
}

std::string TestHooks::calendar() const {
  std::lock_guard lock(mutex_);
  return calendar_;
}

// Counts down per chunk: set to 3, it answers false, false, true. The setting is then emptied, so
// one setting causes one drop.
bool TestHooks::chunk_triggers_drop() {
  if (!enabled_) return false;
  std::lock_guard lock(mutex_);
  if (!ws_.drop_after_chunks) return false;
  if (--*ws_.drop_after_chunks > 0) return false;
  ws_.drop_after_chunks.reset();
  return true;
}

// Each true answer uses up one refusal.
bool TestHooks::take_resume_refusal() {
  if (!enabled_) return false;
  std::lock_guard lock(mutex_);
  if (ws_.refuse_resumes <= 0) return false;
  --ws_.refuse_resumes;
  return true;
}

// Reading the delay does not use it up; it holds until the settings are replaced or cleared.
std::int64_t TestHooks::started_delay_ms() const {
  if (!enabled_) return 0;
  std::lock_guard lock(mutex_);
  return ws_.started_delay_ms;
}

namespace {

// A missing field gives the fallback, while a negative one ends the request with 400.
std::int64_t non_negative(const json& body, const char* key, std::int64_t fallback) {
  const auto v = optional_integer(body, key);
  if (v && *v < 0) throw HttpError(400, std::string(key) + " must not be negative");
  return v.value_or(fallback);
}

// A missing field and an explicit null both mean no filter; anything else has to pass require_id.
std::optional<std::int64_t> meeting_filter(const json& body) {
  if (!body.contains("meeting_id") || body.at("meeting_id").is_null()) return std::nullopt;
  return require_id(body, "meeting_id", "meeting");
}

Response add_fault(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  FaultRule rule;
  rule.method = optional_string(body, "method").value_or("");
  rule.path = require_string(body, "path");
  rule.delay_ms = non_negative(body, "delay_ms", 0);
  rule.status = unsigned(non_negative(body, "status", 0));
  // Zero skips the range check because it means a normal answer, which lets a rule add a delay
  // alone.
  if (rule.status != 0 && (rule.status < 200 || rule.status > 599))
    throw HttpError(400, "status must be an HTTP status");
  rule.message = optional_string(body, "message").value_or("Forced failure");
  // Read without non_negative because -1 is a valid value here.
  rule.remaining = optional_integer(body, "count").value_or(-1);
  ctx.app.hooks.add_rule(rule);
  return Response::json_body(200, {{"ok", true}});
}

Response ws_faults(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  // Starts from the defaults, so a body with just refuse_resumes also switches off an earlier drop
  // or delay.
  WsFaults f;
  if (auto n = optional_integer(body, "drop_after_chunks")) {
    // Zero would act like 1: the first chunk would take it to -1 and trigger the drop.
    if (*n < 1) throw HttpError(400, "drop_after_chunks must be at least 1");
    f.drop_after_chunks = *n;
  }
  f.refuse_resumes = non_negative(body, "refuse_resumes", 0);
  f.started_delay_ms = non_negative(body, "started_delay_ms", 0);
  ctx.app.hooks.set_ws_faults(f);
  return Response::json_body(200, {{"ok", true}});
}

Response ws_error(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const auto code = optional_string(body, "code").value_or("");
  const auto message = optional_string(body, "message").value_or("");
  if (code.empty() && message.empty()) throw HttpError(400, "code or message is required");
  // Finding no socket is not an error; the answer then reports 0 sent.
  auto sockets = ctx.app.live.sockets(meeting_filter(body));
  for (auto& s : sockets) s->inject_error(code, message);
  return Response::json_body(200, {{"sent", sockets.size()}});
}

Response ws_stall(RouteContext& ctx) {
  auto sockets = ctx.app.live.sockets(meeting_filter(parse_object_body(ctx.req)));
  for (auto& s : sockets) s->stall();
  return Response::json_body(200, {{"stalled", sockets.size()}});
}

// Issues a token with chosen times, without a password. With now = 1000, issued_ago 300 and
// expires_in 60, it is issued at 700 and expires at 1060.
Response mint_token(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const std::string username = require_string(body, "username");
  const auto user = ctx.app.store.run([&](Db& db) { return find_user(db, username); });
  if (!user) throw HttpError(404, "User not found");
  const auto now = now_seconds();
  const auto iat = now - optional_integer(body, "issued_ago").value_or(0);
  // Counted from now, not from the issue time, so a negative expires_in gives a token that has
  // already expired.
  const auto exp = now + optional_integer(body, "expires_in").value_or(ctx.app.jwt.ttl_seconds());
  // The default, now - iat, makes the sign-in time equal to the issue time.
  const auto signed_in = now - optional_integer(body, "signed_in_ago").value_or(now - iat);
  return Response::json_body(
      200, {{"token", ctx.app.jwt.issue(TokenClaims{user->id, user->username, iat, exp, signed_in})}});
}

// Seeds a finished meeting with a transcript, for tests and benchmarks of the meeting
// endpoints that need no live socket.
Response seed_meeting(RouteContext& ctx) {
  const json body = parse_object_body(ctx.req);
  const std::string username = require_string(body, "username");
  const auto title = optional_string(body, "title");
  const auto note = optional_string(body, "note");
  const bool completed = optional_bool(body, "completed").value_or(true);
  const auto lines = body.find("transcript");
  if (lines != body.end() && !lines->is_array()) throw HttpError(400, "transcript must be a list");
  // One transaction covers the user lookup, the meeting and its segments. A bad line throws from
  // inside it, before the meeting is completed.
  const auto id = ctx.app.store.transaction([&](Db& db) {
    const auto user = find_user(db, username);
    if (!user) throw HttpError(404, "User not found");
    const auto meeting = create_meeting(db, {user->id, "en", json::array({"mic", "system"}), json::object(), false});
    update_meeting(db, meeting, title, note);
    std::map<std::string, int> counters;
    if (lines != body.end()) {
      for (const auto& line : *lines) {
        if (!line.is_object()) throw HttpError(400, "every transcript line must be an object");
        const std::string track = optional_string(line, "track").value_or("mic");
        // Numbers run per track: two mic lines and one system line in meeting 7 get seg_7_mic_0,
        // seg_7_mic_1 and seg_7_system_0.
        const std::string seg_id =
            "seg_" + std::to_string(meeting) + "_" + track + "_" + std::to_string(counters[track]++);
        add_transcript_segment(
            db, meeting,
            {seg_id, track, optional_string(line, "speaker").value_or(""), require_string(line, "text"),
             optional_integer(line, "start_ms").value_or(0), optional_integer(line, "end_ms").value_or(0)});
      }
    }
    if (completed) complete_meeting(db, meeting);
    return meeting;
  });
  return Response::json_body(200, {{"meeting_id", std::to_string(id)}});
}

Response stats(RouteContext& ctx) {
  json s = ctx.app.hooks.stats();
  // Read at the time of the call, so resetting the counters does not affect it.
  s["live_meetings"] = ctx.app.live.size();
  return Response::json_body(200, s);
}

// A provider page with several steps that moves its window on by itself: to `to`, then, when
// given, 300 ms later to `then` (what a page does when its first move goes nowhere).
Response provider_hop(RouteContext& ctx) {
  json steps = json::array();
  for (const char* key : {"to", "then"}) {
    const std::string target = ctx.req.query_value(key);
    if (target.empty()) continue;
    if (!target.starts_with("http://") && !target.starts_with("https://"))
      throw HttpError(400, std::string(key) + " must be an http(s) address");
    steps.push_back(target);
  }
  if (steps.empty()) throw HttpError(400, "to is required");
  // The JSON list goes inside a script element, where a literal "</script>" in an address would
  // end the script early. JavaScript reads the escape as the same character. The replacement holds
  // no '<', so the search can go on from the same position.
  std::string list = steps.dump();
  for (std::size_t at = list.find('<'); at != std::string::npos; at = list.find('<', at))
    list.replace(at, 1, "\\u003c");
  return info_page(200, "Signing in", "One moment…",
                   "<script>const steps = " + list +
                       ";\nlocation.assign(steps[0]);\nif (steps[1]) setTimeout(() => location.assign(steps[1]), 300);"
                       "</script>");
}

}  // namespace

void add_test_hook_routes(App& app) {
  auto add = [&](const char* method, const char* path, Handler h) {
    app.router.add(method, path, ErrorStyle::service, Access::test_hook, std::move(h));
  };
  add("POST", "/dev/faults", add_fault);
  add("DELETE", "/dev/faults", [](RouteContext& c) {
    c.app.hooks.clear();
    return Response::json_body(200, {{"ok", true}});
  });
  add("POST", "/dev/ws/faults", ws_faults);
  add("POST", "/dev/ws/error", ws_error);
  add("POST", "/dev/ws/stall", ws_stall);
  add("POST", "/dev/token", mint_token);
  add("POST", "/dev/meetings", seed_meeting);
  add("GET", "/dev/stats", stats);
  add("GET", "/dev/providers/hop", provider_hop);
  // A calendar feed that tests change while the program reads it.
  add("PUT", "/dev/calendar.ics", [](RouteContext& c) {
    c.app.hooks.set_calendar(c.req.body);
    return Response::json_body(200, {{"ok", true}});
  });
  add("GET", "/dev/calendar.ics", [](RouteContext& c) {
    std::string text = c.app.hooks.calendar();
    if (text.empty()) throw HttpError(404, "No calendar set");
    c.app.hooks.count("GET /dev/calendar.ics");
    Response response;
    response.content_type = "text/calendar; charset=utf-8";
    response.body = std::move(text);
    return response;
  });
  add("DELETE", "/dev/stats", [](RouteContext& c) {
    c.app.hooks.reset_stats();
    return Response::json_body(200, {{"ok", true}});
  });
  add("GET", "/dev/meetings/{id}/audio-stats", [](RouteContext& c) {
    const auto id = parse_id(c.req.params.at("id"));
    if (!id) throw HttpError(404, "Meeting not found");
    return Response::json_body(200, c.app.store.run([&](Db& db) { return audio_stats(db, *id); }));
  });
}

}  // namespace kestova
