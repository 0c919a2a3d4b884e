#include "live/ws_session.hpp"

#include "accounts/users.hpp"
#include "app/app.hpp"
#include "common/crypto.hpp"
#include "common/time_util.hpp"
#include "live/audio.hpp"
#include "live/meeting_results.hpp"
#include "meetings/meetings.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>

#include <array>
#include <atomic>
#include <deque>
#include <expected>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

namespace kestova {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
using tcp = net::ip::tcp;

constexpr std::size_t kMaxFrameBytes = 1024 * 1024;
// What waits to be written to a client. Past the soft limit the socket stops reading the
// client's messages (most answers are to them) until it catches up; a client that lets the
// queue reach the hard limit anyway has its connection dropped.
constexpr std::size_t kSoftQueueMessages = 64;
constexpr std::size_t kSoftQueueBytes = 512 * 1024;
constexpr std::size_t kHardQueueMessages = 4 * kSoftQueueMessages;
constexpr std::size_t kHardQueueBytes = 4 * kSoftQueueBytes;
// Error texts quote at most this much of what the client sent.
constexpr std::size_t kMaxQuotedBytes = 64;
// 200 ms chunks: about 115 days of audio, far from overflowing a millisecond timestamp.
constexpr std::int64_t kMaxSeq = 50'000'000;
// A connection the fault knob cut is closed at the latest this long after, read or not.
constexpr std::chrono::seconds kCutGrace{5};

// A problem with one client message: answered with an "error" frame, the socket stays open.
struct MessageError {
  std::string code;
  std::string message;
};

std::int64_t message_meeting_id(const json& msg) {
  auto it = msg.find("meeting_id");
  if (it != msg.end()) {
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return it->get<std::int64_t>();
    if (it->is_string())
      if (auto id = parse_id(it->get_ref<const std::string&>())) return *id;
  }
  throw MessageError{"invalid_message", "meeting_id must be a meeting id"};
}

std::string language_of(const json& msg, const std::string& fallback) {
  auto it = msg.find("language");
  if (it == msg.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw MessageError{"invalid_message", "language must be a string"};
  const auto& lang = it->get_ref<const std::string&>();
  if (lang != "auto" && lang != "zh" && lang != "en")
    throw MessageError{"invalid_message", "language must be \"auto\", \"zh\" or \"en\""};
  return lang;
}

// At most max_bytes of text, cut before a partial UTF-8 character, "…" marking the cut.
std::string utf8_prefix(const std::string& text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "…";
}

// Checks the "audio" block and returns its track list (["mic"] when absent).
json tracks_of(const json& msg, const json& fallback) {
  auto it = msg.find("audio");
  if (it == msg.end() || it->is_null()) return fallback;
  const json& audio = *it;
  if (!audio.is_object()) throw MessageError{"invalid_message", "audio must be an object"};
  auto expect = [&](const char* key, const json& value) {
    if (audio.contains(key) && audio.at(key) != value)
      throw MessageError{"unsupported_audio", std::string("audio.") + key + " must be " + value.dump()};
  };
  expect("format", "pcm_s16le");
  expect("sample_rate", 16000);
  expect("channels", 1);
  expect("chunk_ms", 200);
  if (!audio.contains("tracks")) return fallback;
  const json& tracks = audio.at("tracks");
  if (!tracks.is_array() || tracks.empty())
    throw MessageError{"invalid_message", "audio.tracks must be a non-empty list"};
  std::set<std::string> seen;
  for (const auto& t : tracks) {
    if (!t.is_string() || (t != "mic" && t != "system") || !seen.insert(t.get<std::string>()).second)
      throw MessageError{"invalid_message", "audio.tracks may hold \"mic\" and \"system\" once each"};
  }
  return tracks;
}

class WsSession final : public LiveSocket, public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(tcp::socket&& socket, App& app, std::shared_ptr<void> connection_slot)
      : ws_(std::move(socket)),
        app_(app),
        connection_slot_(std::move(connection_slot)),
        expiry_timer_(ws_.get_executor()),
        cut_timer_(ws_.get_executor()) {}

  void start(http::request<http::string_body> upgrade, const Request& req, std::string pipelined) {
    const auto now = now_seconds();
    auto claims = app_.jwt.verify(req.query_value("access_token"), now);
    if (claims && !app_.store.run([&](Db& db) { return find_user(db, claims->user_id).has_value(); }))
      claims = std::unexpected(TokenError::invalid);
    if (claims)
      claims_ = *claims;
    else
      auth_error_ = claims.error();

    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "kestova-local-service"); }));
    ws_.read_message_max(kMaxFrameBytes);
    auto on_accept = [self = shared_from_this()](beast::error_code ec) { self->on_accept(ec); };
    if (pipelined.empty()) return ws_.async_accept(upgrade, std::move(on_accept));
    // The stream takes already-read bytes only together with the request they follow, so
    // both go in as text; what does not fit its read buffer ends the connection.
    std::ostringstream request_text;
    request_text << upgrade;
    handshake_bytes_ = request_text.str() + pipelined;
    ws_.async_accept(net::buffer(handshake_bytes_), std::move(on_accept));
  }

  void inject_error(std::string code, std::string message) override {
    net::post(ws_.get_executor(), [self = shared_from_this(), code = std::move(code), message = std::move(message)] {
      self->send_error(code, message);
    });
  }

  void post(std::vector<json> frames) override {
    net::post(ws_.get_executor(), [self = shared_from_this(), frames = std::move(frames)] {
      for (const auto& f : frames) self->send(f);
    });
  }

  void post_results(std::shared_ptr<LiveMeeting> meeting, std::vector<BackloggedResult> results) override {
    net::post(ws_.get_executor(),
              [self = shared_from_this(), meeting = std::move(meeting), results = std::move(results)] {
                for (const auto& r : results) self->send_result(meeting, r);
              });
  }

  void stall() override {
    net::post(ws_.get_executor(), [self = shared_from_this()] { self->stalled_ = true; });
  }

  bool has_meeting(std::int64_t meeting_id) const override {
    std::shared_ptr<LiveMeeting> meeting;
    {
      std::lock_guard lock(open_mutex_);
      auto it = open_.find(meeting_id);
      if (it == open_.end()) return false;
      meeting = it->second;
    }
    std::lock_guard lock(meeting->mutex);
    return meeting->owner.lock().get() == this;
  }

 private:
  struct Outgoing {
    std::string text;
    std::weak_ptr<LiveMeeting> meeting;  // set for a result of that meeting's backlog
    std::uint64_t result = 0;
  };

  void on_accept(beast::error_code ec) {
    if (ec) return;
    if (auth_error_) {
      const std::string text = token_error_message(*auth_error_);
      send_error("unauthorized", text);
      close_after_writes(websocket::close_reason(websocket::close_code::policy_error, text));
      return;
    }
    app_.live.add_socket(weak_from_this());
    close_when_token_expires();
    read_when_ready();
  }

  // The token that opened the socket stops being valid at some point; the socket ends then,
  // and the client opens a new one with its renewed token.
  void close_when_token_expires() {
    const auto seconds_left = app_.jwt.valid_until(*claims_) - now_seconds();
    expiry_timer_.expires_after(std::chrono::seconds(std::max<std::int64_t>(seconds_left, 0)));
    expiry_timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
      auto self = weak.lock();
      if (ec || !self || self->dropped_) return;
      const std::string text = token_error_message(TokenError::expired);
      self->send_error("unauthorized", text);
      self->close_after_writes(websocket::close_reason(websocket::close_code::policy_error, text));
    });
  }

  // Reading stops while the send queue is full (a client that does not read) or the meeting's
  // recognition lane has no room (a decoder that cannot keep up), and goes on once both clear.
  void read_when_ready() {
    if (dropped_ || drop_pending_ || reading_ || waiting_for_room_ || queue_full()) return;
    reading_ = true;
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    reading_ = false;
    if (ec) return on_closed();
    const bool text_frame = ws_.got_text();
    std::string frame = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (!stalled_ && !dropped_) {
      try {
        if (!text_frame) throw MessageError{"bad_message", "Binary frames are not supported"};
        handle(frame);
      } catch (const MessageError& e) {
        send_error(e.code, e.message);
      } catch (const std::exception& e) {
        std::cerr << "[ws] message failed: " << e.what() << "\n";
        send_error("internal_error", "The message could not be processed");
      }
    }
    read_when_ready();
  }

  // The recognition lane of a meeting had room again.
  void resume_reading() {
    waiting_for_room_ = false;
    read_when_ready();
  }

  [[nodiscard]] bool queue_full() const {
    return queue_.size() >= kSoftQueueMessages || queued_bytes_ >= kSoftQueueBytes;
  }

  void on_closed() {
    std::lock_guard lock(open_mutex_);
    open_.clear();
  }

  void handle(const std::string& frame) {
    const json msg = parse_untrusted_json(frame).value_or(json());
    if (!msg.is_object() || !msg.contains("type") || !msg.at("type").is_string())
      throw MessageError{"bad_message", "Message must be a JSON object with a text \"type\""};
    const auto& type = msg.at("type").get_ref<const std::string&>();
    app_.hooks.count("ws " + type);
    if (type == "meeting.start") return on_start(msg);
    if (type == "meeting.resume") return on_resume(msg);
    if (type == "audio.chunk") return on_chunk(msg);
    if (type == "meeting.stop") return on_stop(msg);
    throw MessageError{"unsupported_type", "Unsupported message type: " + utf8_prefix(type, kMaxQuotedBytes)};
  }

  void on_start(const json& msg) {
    NewMeeting m;
    m.user_id = claims_->user_id;
    m.language = language_of(msg, "en");
    m.tracks = tracks_of(msg, json::array({"mic"}));
    m.source = msg.contains("source") && msg.at("source").is_object() ? msg.at("source") : json::object();
    if (msg.contains("save_audio") && !msg.at("save_audio").is_boolean())
      throw MessageError{"invalid_message", "save_audio must be a boolean"};
    m.save_audio = msg.value("save_audio", false);
    const auto id = app_.store.run([&](Db& db) { return create_meeting(db, m); });
    const auto opened = open_meeting(id, m.save_audio, m.language, {});
    announce_started(id, false, m.tracks, opened);
  }

  void on_resume(const json& msg) {
    const auto id = message_meeting_id(msg);
    if (app_.hooks.take_resume_refusal()) {
      send_error("resume_refused", "Resume refused");
      close_after_writes(websocket::close_reason(websocket::close_code::try_again_later, "resume refused"));
      return;
    }
    auto meeting = app_.store.run([&](Db& db) { return find_meeting(db, id, claims_->user_id); });
    if (!meeting) throw MessageError{"meeting_not_found", "Meeting not found"};
    const std::string language = language_of(msg, meeting->language);
    const json tracks = tracks_of(msg, meeting->tracks);
    auto finals = app_.store.run([&](Db& db) {
      reopen_meeting(db, id, language, tracks);
      return final_counts(db, id);
    });
    const auto opened = open_meeting(id, meeting->save_audio, language, finals);
    // Counted once the meeting is bound here: the previous socket records nothing from now on.
    const json next_seq = app_.store.run([&](Db& db) { return next_expected_seqs(db, id, tracks); });
    announce_started(id, true, tracks, opened, next_seq);
  }

  struct OpenedMeeting {
    std::shared_ptr<LiveMeeting> live;
    std::vector<BackloggedResult> unwritten;   // results the previous owner did not write
    std::optional<RecogniserProblem> problem;  // why the meeting's speech is not recognised
  };

  // Binds the meeting to this socket. A recogniser session is opened for a meeting new to
  // this process, and again when a resume changes the language.
  OpenedMeeting open_meeting(std::int64_t id, bool save_audio, const std::string& language,
                             const std::map<std::string, std::size_t>& finals) {
    auto make = [&] {
      auto m = std::make_shared<LiveMeeting>();
      m->id = id;
      m->user_id = claims_->user_id;
      m->save_audio = save_audio;
      m->finals = finals;
      return m;
    };
    const AudioClock clock = app_.store.run([&](Db& db) { return audio_clock(db, id); });
    OpenedMeeting opened;
    for (;;) {
      opened.live = app_.live.get_or_create(id, make);
      const auto& live = opened.live;
      std::lock_guard lock(live->mutex);
      if (live->evicted) continue;  // forgotten just now: the next lookup makes a new one
      const bool takeover = live->owner.lock().get() != this;
      live->owner = weak_from_this();
      live->opened_at_ms = clock.end_ms;
      for (const auto& [track, offset] : clock.run_offsets_ms) live->run_offsets_ms.try_emplace(track, offset);
      if (live->language != language) {
        live->language = language;
        live->unwritten.drop_partials();
        // Opening is cheap (models load with the first audio), and tells whether speech will be recognised.
        live->recogniser_problem.reset();
        if (auto probe = open_session(*live); !probe) live->recogniser_problem = probe.error();
        for (auto& [track, lane] : live->lanes) lane->replace_session(open_session(*live).value_or(nullptr));
      }
      // A socket that already owned the meeting has every unwritten result in its queue.
      if (takeover) opened.unwritten = live->unwritten.pending();
      opened.problem = live->recogniser_problem;
      break;
    }
    std::lock_guard lock(open_mutex_);
    open_[id] = opened.live;
    return opened;
  }

  std::expected<std::unique_ptr<RecogniserSession>, RecogniserProblem> open_session(const LiveMeeting& live) {
    return app_.recogniser->open(RecogniserStart{live.id, live.language, live.finals});
  }

  // The track's lane, opened with its first audio. Called with the meeting's lock held.
  RecognitionLane& track_lane(const std::shared_ptr<LiveMeeting>& live, const std::string& track) {
    auto& lane = live->lanes[track];
    if (!lane) {
      lane = open_recognition_lane(app_.recognition, app_.store, live);
      lane->replace_session(open_session(*live).value_or(nullptr));
    }
    return *lane;
  }

  // "meeting.started" (a resume's says from which seq on each track's audio is wanted), then
  // what the meeting's previous socket did not write, then why its speech is not recognised,
  // if it is not.
  void announce_started(std::int64_t id, bool resumed, const json& tracks, const OpenedMeeting& opened,
                        const json& next_seq = nullptr) {
    json started = {
        {"type", "meeting.started"}, {"meeting_id", std::to_string(id)}, {"resumed", resumed}, {"tracks", tracks}};
    if (!next_seq.is_null()) started["next_seq"] = next_seq;
    auto announce = [self = shared_from_this(), started = std::move(started), opened] {
      self->send(started);
      for (const auto& r : opened.unwritten) self->send_result(opened.live, r);
      if (opened.problem) self->send_error(opened.problem->code, opened.problem->message);
    };
    const auto delay = app_.hooks.started_delay_ms();
    if (delay <= 0) return announce();
    auto timer = std::make_shared<net::steady_timer>(ws_.get_executor(), std::chrono::milliseconds(delay));
    timer->async_wait([timer, announce = std::move(announce)](beast::error_code) { announce(); });
  }

  std::shared_ptr<LiveMeeting> owned_meeting(std::int64_t id) {
    std::shared_ptr<LiveMeeting> meeting;
    {
      std::lock_guard lock(open_mutex_);
      if (auto it = open_.find(id); it != open_.end()) meeting = it->second;
    }
    if (!meeting)
      throw MessageError{"meeting_not_open", "Meeting " + std::to_string(id) + " is not open on this connection"};
    return meeting;
  }

  void forget_meeting(std::int64_t id) {
    std::lock_guard lock(open_mutex_);
    open_.erase(id);
  }

  void on_chunk(const json& msg) {
    const auto id = message_meeting_id(msg);
    auto meeting = owned_meeting(id);

    const std::string track = msg.value("track", json()).is_string() ? msg.at("track").get<std::string>() : "";
    if (track != "mic" && track != "system") throw MessageError{"invalid_chunk", "track must be \"mic\" or \"system\""};
    const auto seq_it = msg.find("seq");
    if (seq_it == msg.end() || !seq_it->is_number_integer() || seq_it->get<std::int64_t>() < 0 ||
        seq_it->get<std::int64_t>() > kMaxSeq)
      throw MessageError{"invalid_chunk", "seq must be an integer from 0 to " + std::to_string(kMaxSeq)};
    const std::int64_t seq = seq_it->get<std::int64_t>();
    std::int64_t timestamp = seq * 200;
    if (auto ts = msg.find("timestamp_ms"); ts != msg.end() && !ts->is_null()) {
      if (!ts->is_number_integer() || ts->get<std::int64_t>() < 0)
        throw MessageError{"invalid_chunk", "timestamp_ms must be a non-negative integer"};
      timestamp = ts->get<std::int64_t>();
    }
    const auto data_it = msg.find("data");
    std::optional<std::string> pcm;
    if (data_it != msg.end() && data_it->is_string())
      pcm = crypto::base64_decode(data_it->get_ref<const std::string&>());
    if (!pcm || pcm->size() != kChunkBytes)
      throw MessageError{"invalid_chunk", "data must be base64 of 6400 bytes of 16-bit PCM"};

    auto samples = pcm_samples(*pcm);
    RecognitionLane* lane = nullptr;
    {
      std::lock_guard lock(meeting->mutex);
      if (meeting->owner.lock().get() != this) {
        forget_meeting(id);
        throw MessageError{"meeting_not_open", "Meeting " + std::to_string(id) + " was resumed on another connection"};
      }
      auto offset = meeting->run_offsets_ms.find(track);
      if (seq == 0 || offset == meeting->run_offsets_ms.end()) {
        offset = meeting->run_offsets_ms.insert_or_assign(track, meeting->opened_at_ms).first;
      }
      timestamp += offset->second;
      ChunkRecord record{id, track, seq, timestamp, rms(samples), meeting->save_audio ? pcm : std::nullopt};
      try {
        app_.store.run([&](Db& db) { record_chunk(db, record); });
      } catch (const DbError&) {
        forget_meeting(id);
        app_.live.forget(id);
        throw MessageError{"meeting_not_found", "Meeting not found"};
      }
      lane = &track_lane(meeting, track);
    }
    if (app_.hooks.chunk_triggers_drop()) drop_behind_earlier_results(*lane);
    // While reading waits for room, the lane's callback is what keeps this session alive.
    const bool room = lane->push(AudioBlock{track, timestamp, std::move(samples)}, [self = shared_from_this()] {
      net::post(self->ws_.get_executor(), [self] { self->resume_reading(); });
    });
    waiting_for_room_ = !room;
  }

  // The fault knob: reads nothing more, writes the results of the audio the lane already
  // holds, then drops the connection. What the lane is given after this comes after the drop.
  void drop_behind_earlier_results(RecognitionLane& lane) {
    drop_pending_ = true;
    lane.after_queued([self = shared_from_this()] {
      net::post(self->ws_.get_executor(), [self] {
        self->drop_when_written_ = true;
        if (!self->writing_) self->cut();
      });
    });
  }

  void on_stop(const json& msg) {
    const auto id = message_meeting_id(msg);
    auto meeting = owned_meeting(id);
    std::optional<std::string> note;
    if (auto it = msg.find("note"); it != msg.end() && !it->is_null()) {
      if (!it->is_string()) throw MessageError{"invalid_message", "note must be a string"};
      note = it->get<std::string>();
    }
    const std::string mid = std::to_string(id);
    app_.store.run([&](Db& db) { set_meeting_stopping(db, id, note); });
    send({{"type", "meeting.stopping"}, {"meeting_id", mid}});
    forget_meeting(id);
    // Completed once the recogniser has settled the audio still queued for it on every track.
    auto complete = [self = shared_from_this(), id, mid] {
      self->app_.store.run([&](Db& db) { complete_meeting(db, id); });
      self->app_.live.forget(id);
      self->post({json{{"type", "meeting.completed"}, {"meeting_id", mid}}});
    };
    std::vector<std::shared_ptr<RecognitionLane>> lanes;
    {
      std::lock_guard lock(meeting->mutex);
      for (const auto& [track, lane] : meeting->lanes) lanes.push_back(lane);
    }
    if (lanes.empty()) return complete();
    auto unsettled = std::make_shared<std::atomic<std::size_t>>(lanes.size());
    for (const auto& lane : lanes)
      lane->finish([unsettled, complete] {
        if (--*unsettled == 0) complete();
      });
  }

  void send_error(const std::string& code, const std::string& message) {
    send({{"type", "error"}, {"code", code}, {"message", message}});
  }

  void send(const json& message) { enqueue({message.dump(-1, ' ', false, json::error_handler_t::replace), {}, 0}); }

  void send_result(const std::shared_ptr<LiveMeeting>& meeting, const BackloggedResult& result) {
    enqueue({result.frame.dump(-1, ' ', false, json::error_handler_t::replace), meeting, result.number});
  }

  void enqueue(Outgoing message) {
    if (stalled_ || dropped_ || close_pending_ || drop_when_written_) return;
    queued_bytes_ += message.text.size();
    queue_.push_back(std::move(message));
    if (queue_.size() > kHardQueueMessages || queued_bytes_ > kHardQueueBytes) {
      std::cerr << "[ws] a client does not read its messages; dropping the connection\n";
      return drop();
    }
    if (!writing_) write_next();
  }

  void write_next() {
    if (queue_.empty()) {
      writing_ = false;
      if (drop_when_written_ && !dropped_) return cut();
      if (close_pending_ && !dropped_) {
        ws_.async_close(*close_reason_, [self = shared_from_this()](beast::error_code) {});
      }
      return;
    }
    writing_ = true;
    ws_.text(true);
    ws_.async_write(net::buffer(queue_.front().text), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      const Outgoing done = std::move(self->queue_.front());
      self->queued_bytes_ -= done.text.size();
      self->queue_.pop_front();
      if (ec) {
        self->queue_.clear();
        self->queued_bytes_ = 0;
        self->writing_ = false;
        return;
      }
      if (auto meeting = done.meeting.lock()) self->mark_written(*meeting, done.result);
      self->read_when_ready();
      self->write_next();
    });
  }

  // Only the owner's writes count: a socket that lost the meeting to a resume handed its
  // unwritten results over to the new owner.
  void mark_written(LiveMeeting& meeting, std::uint64_t result) {
    std::lock_guard lock(meeting.mutex);
    if (meeting.owner.lock().get() == this) meeting.unwritten.written(result);
  }

  void close_after_writes(websocket::close_reason reason) {
    close_reason_ = std::move(reason);
    close_pending_ = true;
    if (!writing_) write_next();
  }

  // Ends the connection without a closing handshake, as a network failure would.
  void drop() {
    dropped_ = true;
    if (!writing_) {  // otherwise the write in flight fails and clears the queue
      queue_.clear();
      queued_bytes_ = 0;
    }
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  // The fault knob's end of the connection, once everything is written: the client is sent
  // the end of the stream right behind the last frame (no closing handshake, as when a network
  // fails), and what it still sends is read and thrown away until it closes its end, so that
  // the connection is never reset under frames the client has not read yet.
  void cut() {
    dropped_ = true;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    cut_timer_.expires_after(kCutGrace);
    cut_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->close_socket();
    });
    discard_until_closed();
  }

  void discard_until_closed() {
    auto& socket = beast::get_lowest_layer(ws_).socket();
    socket.async_read_some(net::buffer(discard_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->close_socket();
      self->discard_until_closed();
    });
  }

  void close_socket() {
    cut_timer_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  websocket::stream<beast::tcp_stream> ws_;
  App& app_;
  std::shared_ptr<void> connection_slot_;  // counts this socket against the listener's limits
  std::string handshake_bytes_;            // read by the accept under way
  net::steady_timer expiry_timer_;
  net::steady_timer cut_timer_;  // bounds how long a cut connection waits for the client's end
  std::array<char, 16384> discard_{};
  beast::flat_buffer buffer_;
  std::deque<Outgoing> queue_;
  std::size_t queued_bytes_ = 0;
  bool reading_ = false;  // a read is outstanding
  bool writing_ = false;
  bool stalled_ = false;
  bool dropped_ = false;
  bool close_pending_ = false;
  bool waiting_for_room_ = false;
  bool drop_pending_ = false;       // the fault knob fired: read nothing more
  bool drop_when_written_ = false;  // then: send nothing new, drop once the queue is written
  std::optional<websocket::close_reason> close_reason_;
  std::optional<TokenClaims> claims_;
  std::optional<TokenError> auth_error_;
  mutable std::mutex open_mutex_;
  std::map<std::int64_t, std::shared_ptr<LiveMeeting>> open_;
};

}  // namespace

void start_live_socket(tcp::socket&& socket, App& app, http::request<http::string_body> upgrade, const Request& req,
                       std::string pipelined, std::shared_ptr<void> connection_slot) {
  std::make_shared<WsSession>(std::move(socket), app, std::move(connection_slot))
      ->start(std::move(upgrade), req, std::move(pipelined));
}

}  // namespace kestova
