// Many live meetings on one service: each of N meetings streams two tracks at real rate
// (one 200 ms chunk per track every 200 ms) with a script that answers every voiced chunk
// with a partial result. Reports the service's CPU share and the delay from sending a
// chunk to receiving its partial. With "attack", the same while 200 slow connections and a
// flood of oversized bodies arrive (attack.hpp), with the latency of a plain request meanwhile.
//   kestova_service_bench_live [meetings=50] [seconds=30] [attack]
#include "attack.hpp"
#include "proc_stats.hpp"
#include "service_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <optional>
#include <string_view>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using namespace kestova;
using Clock = std::chrono::steady_clock;

namespace {

struct Totals {
  std::size_t chunks = 0;
  std::size_t partials = 0;
  std::size_t finals = 0;
  std::size_t errors = 0;
  std::vector<double> delays_ms;
};

class Meeting : public std::enable_shared_from_this<Meeting> {
 public:
  Meeting(net::io_context& ioc, std::uint16_t port, std::string token, std::string chunk, Totals& totals,
          Clock::time_point until, std::chrono::milliseconds offset)
      : ws_(ioc),
        timer_(ioc),
        port_(port),
        token_(std::move(token)),
        chunk_(std::move(chunk)),
        totals_(totals),
        until_(until),
        offset_(offset) {}

  void start() {
    beast::get_lowest_layer(ws_).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    beast::get_lowest_layer(ws_).socket().set_option(net::ip::tcp::no_delay(true));  // as browsers do
    ws_.handshake("127.0.0.1", test::live_socket_target(token_));
    send(test::json{{"type", "meeting.start"},
                    {"language", "en"},
                    {"audio",
                     {{"format", "pcm_s16le"},
                      {"sample_rate", 16000},
                      {"channels", 1},
                      {"tracks", {"mic", "system"}},
                      {"chunk_ms", 200}}}}
             .dump());
    read();
  }

  void finish() {
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      const auto msg = test::json::parse(beast::buffers_to_string(self->buffer_.data()), nullptr, false);
      self->buffer_.consume(self->buffer_.size());
      self->on_message(msg);
      self->read();
    });
  }

  void on_message(const test::json& msg) {
    const std::string type = msg.value("type", "");
    if (type == "meeting.started") {
      meeting_id_ = msg["meeting_id"];
      timer_.expires_after(offset_);
      timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->tick();
      });
    } else if (type == "transcript.partial") {
      auto& sent = msg["track"] == "mic" ? sent_mic_ : sent_system_;
      if (sent.empty()) return;
      totals_.delays_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent.front()).count());
      sent.pop_front();
      ++totals_.partials;
    } else if (type == "transcript.final") {
      ++totals_.finals;
    } else if (type == "error") {
      ++totals_.errors;
    }
  }

  void tick() {
    if (Clock::now() >= until_) return;
    for (const char* track : {"mic", "system"}) {
      send(test::audio_chunk(meeting_id_, track, seq_, chunk_).dump());
      (std::string(track) == "mic" ? sent_mic_ : sent_system_).push_back(Clock::now());
      ++totals_.chunks;
    }
    ++seq_;
    next_tick_ += std::chrono::milliseconds(200);
    if (seq_ == 1) next_tick_ = Clock::now() + std::chrono::milliseconds(200);
    timer_.expires_at(next_tick_);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->tick();
    });
  }

  void send(std::string text) {
    queue_.push_back(std::move(text));
    if (queue_.size() == 1) write();
  }

  void write() {
    ws_.text(true);
    ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->write();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  net::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::deque<Clock::time_point> sent_mic_, sent_system_;
  std::uint16_t port_;
  std::string token_, chunk_, meeting_id_;
  Totals& totals_;
  Clock::time_point until_, next_tick_;
  std::chrono::milliseconds offset_;
  std::int64_t seq_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int meetings = argc > 1 ? std::atoi(argv[1]) : 50;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
  const bool under_attack = argc > 3 && std::string_view(argv[3]) == "attack";

  test::TempDir dir;
  const auto script = dir.path() / "script.json";
  test::json utterances = test::json::array();
  for (int i = 0; i < seconds; ++i)
    utterances.push_back({{"text", "this is utterance " + std::to_string(i) + " with ten words in it here"}});
  std::ofstream(script) << test::json{{"tracks", {{"mic", utterances}, {"system", utterances}}}}.dump();

  test::Service svc({"--script", script.string(), "--test-hooks"});  // signs in with test sign-in
  const std::string token = test::test_login(svc.port(), "bench");
  const std::string chunk = test::pcm_chunk_base64(0.3);

  net::io_context ioc;
  Totals totals;
  const auto until = Clock::now() + std::chrono::seconds(seconds) + std::chrono::seconds(1);
  std::vector<std::shared_ptr<Meeting>> all;
  for (int i = 0; i < meetings; ++i) {
    all.push_back(std::make_shared<Meeting>(ioc, svc.port(), token, chunk, totals, until,
                                            std::chrono::milliseconds(200 * i / meetings)));
    all.back()->start();
  }
  std::optional<bench::Attack> attack;
  if (under_attack) attack.emplace(svc.port(), token, 200);
  const auto before = bench::proc_stats(svc.pid());
  const auto t0 = Clock::now();
  ioc.run_until(until + std::chrono::milliseconds(500));
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const auto after = bench::proc_stats(svc.pid());
  for (auto& m : all) m->finish();
  if (attack) {
    const auto figures = attack->stop();
    const auto& p = figures.probe_ms;
    std::printf("attack: %zu slow connections opened, %zu oversized bodies announced\n",
                figures.slow_connections_opened, figures.oversized_requests);
    if (!p.empty())
      std::printf("probe during the attack: p50 %.0f ms  p95 %.0f ms  max %.0f ms (%zu probes)\n", p[p.size() / 2],
                  p[std::size_t(0.95 * double(p.size() - 1))], p.back(), p.size());
  }

  auto& d = totals.delays_ms;
  std::sort(d.begin(), d.end());
  auto pct = [&](double p) { return d.empty() ? 0.0 : d[std::size_t(p * double(d.size() - 1))]; };
  std::printf(
      "%d meetings x 2 tracks at 5 chunks/s for %.1f s: %zu chunks (%.0f/s), %zu partials, %zu finals, %zu errors\n",
      meetings, wall, totals.chunks, double(totals.chunks) / wall, totals.partials, totals.finals, totals.errors);
  std::printf("chunk -> partial delay: p50 %.2f ms  p95 %.2f ms  p99 %.2f ms  max %.2f ms\n", pct(0.5), pct(0.95),
              pct(0.99), d.empty() ? 0.0 : d.back());
  std::printf("service CPU: %.1f%% of one core; RSS %.1f MiB (peak %.1f MiB)\n",
              100 * (after.cpu_seconds - before.cpu_seconds) / wall, after.rss_mib, after.peak_rss_mib);
  return 0;
}
