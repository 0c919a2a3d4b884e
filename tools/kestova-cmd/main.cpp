// kestova-cmd: the program's command table without windows, for tests and diagnostics.
//   kestova-cmd NAME [JSON]   runs one command
//   kestova-cmd               reads {"cmd":NAME,"args":{…}} or {"sleepMs":N} lines from stdin
// Writes {"cmd":NAME,"ok":RESULT} / {"cmd":NAME,"err":TEXT} / {"event":NAME,"payload":…} lines.
// Exit 0 when every command succeeded, 1 when one failed, 2 on bad usage.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "headless_shell.h"
#include "lib/app_context.h"
#include "lib/dispatcher.h"
#include "lib/identity.h"
#include "lib/setup.h"

namespace {

using kestova::Json;

// Runs commands through the dispatcher and turns each outcome into an output line, while counting
// those still unanswered. main either runs the one command from its arguments or feeds in stdin
// lines without waiting between them. In both modes it calls wait_all before reading failed,
// because until then an outcome may still be due.
class Runner {
 public:
  Runner() : shell_(out_), app_(shell_), dispatcher_(registry_, app_, pool_) {
    kestova::bind_command_bodies(registry_);
  }

  void run(const std::string& name, const Json& args) {
    {
      // Counted before invoke, so wait_all cannot see zero while this command is pending. The lock
      // ends first because the callback takes the same non-recursive mutex.
      std::lock_guard lock(mutex_);
      ++outstanding_;
    }
    dispatcher_.invoke(caller_, name, args, [this, name](kestova::CommandOutcome outcome) {
      if (outcome) {
        out_.write(Json{{"cmd", name}, {"ok", *outcome}});
      } else {
        failed_ = true;
        out_.write(Json{{"cmd", name}, {"err", outcome.error()}});
      }
      // The reply is written and failed_ set before the count drops, so both are settled once
      // wait_all returns. Notifying under the lock keeps the waiter from going on to destroy done_
      // first.
      std::lock_guard lock(mutex_);
      --outstanding_;
      done_.notify_all();
    });
  }

  void wait_all() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return outstanding_ == 0; });
  }

  [[nodiscard]] bool failed() const { return failed_; }

  void watch_default_devices() { app_.device_watcher.start(); }

 private:
  // Declaration order is construction order: each object must follow those it holds references to,
  // with dispatcher_ after registry_, app_ and pool_.
  kestova::cmd::JsonLinesOut out_;
  kestova::cmd::HeadlessShell shell_;
  kestova::AppContext app_;
  kestova::CommandRegistry registry_;
  kestova::TaskPool pool_;
  kestova::Dispatcher dispatcher_;
  kestova::Caller caller_{"main", std::string(kestova::identity::kAppOrigin)};
  std::mutex mutex_;
  std::condition_variable done_;
  int outstanding_ = 0;
  std::atomic<bool> failed_ = false;
};

int usage(const std::string& problem) {
  std::cerr << "kestova-cmd: " << problem << "\nusage: kestova-cmd NAME [JSON]  |  kestova-cmd < lines\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kestova::run_headless_setup();
  if (argc > 3) return usage("too many arguments");

  Runner runner;
  if (argc >= 2) {
    Json args = Json::object();
    if (argc == 3) {
      args = Json::parse(argv[2], nullptr, false);
      if (args.is_discarded()) return usage("the arguments are not valid JSON");
    }
    runner.run(argv[1], args);
    runner.wait_all();
    return runner.failed() ? 1 : 0;
  }

  runner.watch_default_devices();
  bool bad_usage = false;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json request = Json::parse(line, nullptr, false);
    // Only a non-negative integer counts: 250 pauses reading for 250 ms, while -5 or 1.5 falls
    // through to the next test. Commands already started are not waited for.
    if (request.is_object() && request.contains("sleepMs") && request["sleepMs"].is_number_unsigned()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(request["sleepMs"].get<unsigned>()));
    } else if (request.is_object() && request.contains("cmd") && request["cmd"].is_string()) {
      runner.run(request["cmd"].get<std::string>(), request.value("args", Json::object()));
    } else {
      std::cerr << "kestova-cmd: ignored a line that is neither a command nor a sleep: " << line << '\n';
      bad_usage = true;
    }
  }
  runner.wait_all();
  // An ignored line outranks a failed command: with both, the exit code is 2.
  if (bad_usage) return 2;
  return runner.failed() ? 1 : 0;
}
