// Requests per second of the meeting list and of the detail of a meeting with 2,000
// transcript lines, from concurrent keep-alive clients on loopback; the service's memory.
//   kestova_service_bench_http [clients=8] [seconds=5]
#include "proc_stats.hpp"
#include "service_client.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using namespace kestova;

namespace {

struct Result {
  std::size_t requests = 0;
  std::size_t failures = 0;
  std::vector<double> latencies_ms;
};

Result hammer(std::uint16_t port, bhttp::verb verb, const std::string& target, const std::string& body,
              const std::string& token, std::chrono::steady_clock::time_point until) {
  Result r;
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  stream.socket().set_option(net::ip::tcp::no_delay(true));
  beast::flat_buffer buffer;
  while (std::chrono::steady_clock::now() < until) {
    bhttp::request<bhttp::string_body> req(verb, target, 11);
    req.set(bhttp::field::host, "127.0.0.1");
    req.set(bhttp::field::authorization, "Bearer " + token);
    req.set(bhttp::field::content_type, "application/json");
    req.keep_alive(true);
    req.body() = body;
    req.prepare_payload();
    const auto t0 = std::chrono::steady_clock::now();
    bhttp::write(stream, req);
    bhttp::response<bhttp::string_body> res;
    bhttp::read(stream, buffer, res);
    r.latencies_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    ++r.requests;
    if (res.result_int() != 200) ++r.failures;
  }
  return r;
}

void run(const char* name, int clients, int seconds, const test::Service& svc, bhttp::verb verb,
         const std::string& target, const std::string& body, const std::string& token, std::size_t response_bytes) {
  const auto before = bench::proc_stats(svc.pid());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<Result> results(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&, i] { results[std::size_t(i)] = hammer(svc.port(), verb, target, body, token, until); });
  for (auto& t : threads) t.join();
  const auto after = bench::proc_stats(svc.pid());
  Result all;
  for (auto& r : results) {
    all.requests += r.requests;
    all.failures += r.failures;
    all.latencies_ms.insert(all.latencies_ms.end(), r.latencies_ms.begin(), r.latencies_ms.end());
  }
  std::sort(all.latencies_ms.begin(), all.latencies_ms.end());
  auto pct = [&](double p) {
    return all.latencies_ms.empty() ? 0.0 : all.latencies_ms[std::size_t(p * double(all.latencies_ms.size() - 1))];
  };
  std::printf(
      "%-28s %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms  failures %zu  body %zu B  service CPU %.0f%%  RSS %.1f MiB\n",
      name, double(all.requests) / seconds, pct(0.5), pct(0.99), all.failures, response_bytes,
      100 * (after.cpu_seconds - before.cpu_seconds) / seconds, after.rss_mib);
}

}  // namespace

int main(int argc, char** argv) {
  const int clients = argc > 1 ? std::atoi(argv[1]) : 8;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
  test::Service svc;
  const std::string token = test::test_login(svc.port(), "bench");

  test::json lines = test::json::array();
  for (int i = 0; i < 2000; ++i)
    lines.push_back(
        {{"track", i % 2 ? "system" : "mic"},
         {"speaker", i % 2 ? "Others" : "You"},
         {"text", "Line " + std::to_string(i) +
                      ": we walked through the rollout plan, the open risks and who follows up on what by Friday."},
         {"start_ms", i * 3000},
         {"end_ms", i * 3000 + 2500}});
  const std::string big =
      test::post(svc.port(), "/dev/meetings", {{"username", "bench"}, {"title", "Long meeting"}, {"transcript", lines}})
          .body_json()["meeting_id"];
  for (int i = 0; i < 49; ++i)
    (void)test::post(svc.port(), "/dev/meetings", {{"username", "bench"}, {"title", "Meeting " + std::to_string(i)}});
  const auto idle = bench::proc_stats(svc.pid());

  const std::string list_target = "/api/v1/meeting-companion/meetings?page=1&page_size=20";
  const std::string detail_body = test::json{{"meeting_id", big}, {"include_transcript", true}}.dump();
  const auto list_size = test::get(svc.port(), list_target, token).body.size();
  const auto detail_size =
      test::post(svc.port(), "/api/v1/meeting-companion/meetings/detail", test::json::parse(detail_body), token)
          .body.size();

  std::printf("%d clients, %d s per endpoint; service RSS after seeding: %.1f MiB\n", clients, seconds, idle.rss_mib);
  run("meeting list (20 of 50)", clients, seconds, svc, bhttp::verb::get, list_target, "", token, list_size);
  run("meeting detail (2,000 lines)", clients, seconds, svc, bhttp::verb::post,
      "/api/v1/meeting-companion/meetings/detail", detail_body, token, detail_size);
  std::printf("service peak RSS: %.1f MiB\n", bench::proc_stats(svc.pid()).peak_rss_mib);
  return 0;
}
