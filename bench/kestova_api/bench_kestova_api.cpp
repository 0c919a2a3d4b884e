// A burst of concurrent kestova_api_request calls through the dispatcher and the task pool to a
// loopback server that answers each after a fixed delay, while the main thread keeps invoking an
// inline command and times its answer.
//
//   bench_kestova_api [CALLS=50] [DELAY_MS=200] [ROUNDS=5]
//
// The proxy's "[api]" lines go to /dev/null during the bursts.
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestova_api/support/loopback_server.h"
#include "lib/app_context.h"
#include "lib/dispatcher.h"
#include "lib/identity.h"
#include "support/fake_shell.h"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

struct Round {
  double wall_ms = 0;
  int failures = 0;
  std::vector<double> inline_ms;
};

class Bench {
 public:
  explicit Bench(std::chrono::milliseconds delay)
      : server_([delay](const kestova::testing::ReceivedRequest&) {
          return kestova::testing::ScriptedReply{.body = R"({"code":0})", .delay = delay};
        }) {
    kestova::bind_command_bodies(registry_);
  }

  Round burst(int calls) {
    const kestova::Json args = {{"request", {{"url", server_.url("/api/v1/bench")}, {"timeoutSecs", 30}}}};
    Round round;
    int remaining = calls;
    Clock::time_point last_answer;
    std::atomic<int> failures = 0;

    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) {
      dispatcher_.invoke(caller_, "kestova_api_request", args, [&](kestova::CommandOutcome outcome) {
        if (!outcome) ++failures;
        std::lock_guard lock(mutex_);
        last_answer = Clock::now();
        --remaining;
        done_.notify_all();
      });
    }
    // The main thread meanwhile: one inline command every millisecond until the burst is over.
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (done_.wait_for(lock, std::chrono::milliseconds(1), [&] { return remaining == 0; })) break;
      }
      const Clock::time_point asked = Clock::now();
      Clock::time_point answered;
      dispatcher_.invoke(caller_, "query_speech_recognition_status", kestova::Json::object(),
                         [&answered](kestova::CommandOutcome) { answered = Clock::now(); });
      round.inline_ms.push_back(Millis(answered - asked).count());
    }
    round.wall_ms = Millis(last_answer - start).count();
    round.failures = failures;
    return round;
  }

 private:
  kestova::testing::LoopbackServer server_;
  kestova::testing::FakeShell shell_;
  kestova::AppContext app_{shell_};
  kestova::CommandRegistry registry_;
  kestova::TaskPool pool_;
  kestova::Dispatcher dispatcher_{registry_, app_, pool_};
  kestova::Caller caller_{"main", std::string(kestova::identity::kAppOrigin)};
  std::mutex mutex_;
  std::condition_variable done_;
};

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::stoi(argv[1]) : 50;
  const int delay_ms = argc > 2 ? std::stoi(argv[2]) : 200;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 5;

  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int saved_stderr = ::dup(STDERR_FILENO);
  ::dup2(null_fd, STDERR_FILENO);

  Bench bench{std::chrono::milliseconds(delay_ms)};
  (void)bench.burst(1);  // warm-up: libcurl and OpenSSL initialisation
  std::vector<Round> results;
  for (int i = 0; i < rounds; ++i) results.push_back(bench.burst(calls));

  ::dup2(saved_stderr, STDERR_FILENO);
  std::cout << calls << " concurrent kestova_api_request calls, server answers after " << delay_ms << " ms (" << rounds
            << " rounds)\n";
  std::vector<double> inline_all;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const Round& r = results[i];
    std::printf("  round %zu: wall %.1f ms, failures %d, inline answers %zu (median %.3f ms, max %.3f ms)\n", i + 1,
                r.wall_ms, r.failures, r.inline_ms.size(), percentile(r.inline_ms, 0.5), percentile(r.inline_ms, 1.0));
    inline_all.insert(inline_all.end(), r.inline_ms.begin(), r.inline_ms.end());
  }
  std::vector<double> walls;
  for (const Round& r : results) walls.push_back(r.wall_ms);
  std::printf("wall time: median %.1f ms, max %.1f ms (serial would be %d ms)\n", percentile(walls, 0.5),
              percentile(walls, 1.0), calls * delay_ms);
  std::printf("inline command during bursts: %zu answers, median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              inline_all.size(), percentile(inline_all, 0.5), percentile(inline_all, 0.99),
              percentile(inline_all, 1.0));
  return 0;
}
